// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/ToolPipeline.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "colour/ConvertPixels.h"
#include "image/Pnm.h"
#include "messages/Messages.h"

namespace {

// Two connected descriptors whose ends close with them: a pipe, or a
// socket pair where this program writes (see TChildStream::Feeding).
struct Channel {
  int read = -1, write = -1;
  static Channel Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(Message(MessageId::CannotMakePipe, std::strerror(errno)));
    return Channel(fds);
  }
  static Channel Socket() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
      throw std::runtime_error(Message(MessageId::CannotMakeSocketPair, std::strerror(errno)));
    return Channel(fds);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  Channel(Channel&& other) noexcept : read(other.read), write(other.write) { other.read = other.write = -1; }
  ~Channel() {
    Close(read);
    Close(write);
  }
  // Hands one end over to its new owner.
  int TakeRead() { return std::exchange(read, -1); }
  int TakeWrite() { return std::exchange(write, -1); }
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

 private:
  explicit Channel(const int fds[2]) : read(fds[0]), write(fds[1]) {}
};

bool Succeeded(const ChildResult& result) { return result.Exited && (result.ExitCode == 0 || result.ExitCode == 2); }

// cjpeg, reading from `input` (its owner closes this program's copy once
// cjpeg has it), writing to the route's descriptor or into a stream that
// brings its output back; waits for it, for `others` and their `streams`.
bool RunCjpeg(const std::vector<std::string>& cjpegArgs, const std::string& workDir, int& input,
              const TToolRoute& route, int cancel, std::vector<TChildProcess*> others,
              std::vector<TChildStream*> streams, TToolRun& run) {
  std::optional<Channel> output;
  if (route.OutputDescriptor < 0) output.emplace(Channel::Pipe());
  TChildProcess cjpeg(cjpegArgs, workDir, input, output ? output->write : route.OutputDescriptor);
  // Only the tools hold the channels' other ends now: a tool that ends
  // early ends the other's writing or reading too.
  Channel::Close(input);
  std::optional<TChildStream> back;
  if (output) {
    Channel::Close(output->write);
    back.emplace(TChildStream::Collecting(output->TakeRead(), run.Output, route.MaxBytes));
    streams.push_back(&*back);
  }
  others.push_back(&cjpeg);
  const bool ended = WaitForChildren(others, cancel, streams);
  run.Cjpeg = cjpeg.Result();
  run.OutputTooLarge = back && back->TooMuch();
  return ended;
}

}  // namespace

TToolRun RunTools(const std::vector<std::string>& djpegArgs, const std::vector<std::string>& cjpegArgs,
                  const std::string& workDir, const TToolRoute& route, int cancel) {
  TToolRun run;
  if (route.Turn == TOrientation::TopLeft && !route.ToSrgb && !route.KeepPicture) {
    // Both at once, djpeg's picture piped straight into cjpeg.
    Channel picture = Channel::Pipe();
    TChildProcess djpeg(djpegArgs, workDir, route.InputDescriptor, picture.write);
    Channel::Close(picture.write);
    run.Stopped = !RunCjpeg(cjpegArgs, workDir, picture.read, route, cancel, {&djpeg}, {}, run);
    run.Djpeg = djpeg.Result();
    return run;
  }

  // The whole picture from djpeg first: a turn needs every row (a
  // conversion would not, but it is rare, and one route serves both), and
  // a picture kept is kept whole.
  std::vector<std::uint8_t> stored;
  {
    Channel picture = Channel::Pipe();
    TChildProcess djpeg(djpegArgs, workDir, route.InputDescriptor, picture.write);
    Channel::Close(picture.write);
    TChildStream collected = TChildStream::Collecting(picture.TakeRead(), stored, route.MaxBytes);
    run.Stopped = !WaitForChildren({&djpeg}, cancel, {&collected});
    run.Djpeg = djpeg.Result();
    if (run.Stopped || !Succeeded(run.Djpeg)) return run;
    if (collected.TooMuch()) {
      run.TurnFailure = Message(MessageId::DjpegWroteTooMuch);
      return run;
    }
  }
  std::vector<std::uint8_t> upright;
  try {
    upright = route.Turn == TOrientation::TopLeft ? std::move(stored) : TurnPnmUpright(stored, route.Turn);
  } catch (const std::runtime_error& error) {
    run.TurnFailure = Message(MessageId::DjpegNotTurned, error.what());
    return run;
  }
  stored = {};
  if (route.ToSrgb) {
    try {
      ConvertPnm(upright, *route.ToSrgb);
    } catch (const std::runtime_error& error) {
      run.TurnFailure = Message(MessageId::DjpegNotConverted, error.what());
      return run;
    }
  }

  {
    Channel input = Channel::Socket();
    TChildStream fed = TChildStream::Feeding(input.TakeWrite(), upright);
    run.Stopped = !RunCjpeg(cjpegArgs, workDir, input.read, route, cancel, {}, {&fed}, run);
  }
  if (route.KeepPicture) run.Picture = std::move(upright);
  return run;
}

TToolRun RunCjpegOnPicture(const std::vector<std::string>& cjpegArgs, const std::string& workDir,
                           std::span<const std::uint8_t> picture, std::size_t maxBytes, int cancel) {
  TToolRun run;
  TToolRoute route;
  route.MaxBytes = maxBytes;
  Channel input = Channel::Socket();
  TChildStream fed = TChildStream::Feeding(input.TakeWrite(), picture);
  run.Stopped = !RunCjpeg(cjpegArgs, workDir, input.read, route, cancel, {}, {&fed}, run);
  return run;
}
