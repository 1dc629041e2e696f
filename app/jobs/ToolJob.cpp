// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/ToolJob.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/choices/ChoiceTable.h"
#include "app/batch/ExistingOutputs.h"
#include "app/jobs/BudgetedRead.h"
#include "app/jobs/DamagedData.h"
#include "app/jobs/ExpectedMemory.h"
#include "app/jobs/OutputColour.h"
#include "app/jobs/PhotoCarried.h"
#include "app/jobs/QualitySearch.h"
#include "app/jobs/ToolPipeline.h"
#include "files/AtomicFile.h"
#include "files/FileErrors.h"
#include "files/FileNames.h"
#include "image/JpegSegment.h"
#include "photo/OutputSegments.h"
#include "messages/Messages.h"

namespace {

// The input file the program checked, closed on every way out.
struct CheckedInput {
  int fd = -1;
  CheckedInput() = default;
  CheckedInput(const CheckedInput&) = delete;
  CheckedInput& operator=(const CheckedInput&) = delete;
  ~CheckedInput() {
    if (fd >= 0) close(fd);
  }
};

// The IJG tools end with 2 when they only had warnings (for instance a
// truncated input, whose missing part comes out grey); the output is there.
constexpr int kExitWarning = 2;

// What a tool wrote to standard error, its lines joined with "; ".
std::string Words(const ChildResult& result) {
  std::string words;
  std::size_t start = 0;
  while (start < result.ErrorOutput.size()) {
    std::size_t end = result.ErrorOutput.find('\n', start);
    if (end == std::string::npos) end = result.ErrorOutput.size();
    std::string line = result.ErrorOutput.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) words += (words.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  return words;
}

bool Succeeded(const ChildResult& result) {
  return result.Exited && (result.ExitCode == 0 || result.ExitCode == kExitWarning);
}

// "djpeg: <its words>", or how it ended when it said nothing.
std::string FailureOf(const std::string& tool, const ChildResult& result) {
  std::string reason = Words(result);
  if (reason.empty())
    reason = result.Exited ? Message(MessageId::ToolExitCode, result.ExitCode)
                           : Message(MessageId::ToolSignal, result.Signal);
  return Message(MessageId::ToolSaid, FileNamePart(tool), reason);
}

// The failure to report for the pair, or empty. When cjpeg fails, djpeg
// loses its reader and ends by SIGPIPE: that is cjpeg's failure, not djpeg's.
std::string PipelineFailure(const std::string& djpegPath, const std::string& cjpegPath, const TToolRun& run) {
  const ChildResult& djpeg = run.Djpeg;
  const bool djpegLostItsReader = !djpeg.Exited && djpeg.Signal == SIGPIPE;
  if (!Succeeded(djpeg) && !(djpegLostItsReader && run.Cjpeg)) return FailureOf(djpegPath, djpeg);
  if (!run.TurnFailure.empty()) return run.TurnFailure;
  if (!Succeeded(*run.Cjpeg)) return FailureOf(cjpegPath, *run.Cjpeg);
  if (!Succeeded(djpeg)) return FailureOf(djpegPath, djpeg);
  if (run.OutputTooLarge) return Message(MessageId::ToolWroteTooMuch, FileNamePart(cjpegPath));
  return {};
}

// The job of one file: its warnings once it is written; every error is
// thrown.
std::vector<std::string> ConvertFile(WorkingState& state, const TFileOrder& order, TFileWork& work) {
  const std::string& fileName = order.Input;
  const Choices& choices = order.FileChoices;

  // Every file would fail the same way: this ends the batch.
  if (state.DjpegPath.empty() || state.CjpegPath.empty())
    throw std::runtime_error(Message(MessageId::ToolsNotFound));

  try {
    // djpeg takes the ratio as the window shows it: "1/2", "1/4", "1/8".
    const ChoiceItem* ratio = ChosenItem(&Choices::Scale, choices.Scale);
    if (ratio == nullptr) throw EToolFailure(Message(MessageId::NoScaleRatio));
    try {
      StartTurn(order, work);
    } catch (const EStopped&) {
      throw;
    } catch (const std::exception& error) {
      throw EToolFailure(error.what());
    }

    // Absolute paths throughout: a name that starts with "-" stays a file
    // name for the tools, whatever their working directory.
    std::error_code ec;
    const std::string input = std::filesystem::absolute(fileName, ec).string();
    if (ec) throw EToolFailure(Message(MessageId::CannotFindDirectory, fileName, ec.message()));
    const std::string inputDir = DirectoryPart(input);
    // The order's place; beside the input, in the input's absolute folder.
    const std::string output = choices.OutputFolder.empty() ? inputDir + order.Output.Name : order.Output.Path();
    // Before the file is read, which may change its access time.
    const std::optional<TFileTimes> inputTimes = choices.KeepDate ? FileTimesOf(input) : std::nullopt;

    // The program's own look at the file before any tool runs: only a
    // regular JPEG file within the pixel limit goes on. djpeg reads the
    // file so checked from its standard input, never by its name: a name
    // swapped meanwhile for a pipe or another file changes nothing.
    CheckedInput checked;
    // The tools start once the memory they and this program take is free,
    // the file's reading counted before it is read. Optimized tables and
    // progressive output make cjpeg hold its whole picture's coefficients.
    bool progressive = false;
    const auto needed = [&] {
      const TOrientation stored =
          choices.AutoOrient ? StoredOrientation(state.JpegImage.PhotoSegments()) : TOrientation::TopLeft;
      progressive = WritesProgressive(choices.Progressive, state.JpegImage.Header().MultipleScans);
      return ToolMemory(state.JpegImage.Header(), state.JpegImage.HeldData().size(), stored != TOrientation::TopLeft,
                        choices.Scale, choices.Optimize || progressive);
    };
    std::optional<TMemoryReservation> memory;
    try {
      state.JpegImage.MaxPixels = choices.MaxPixels;
      // The named part of the name stays named in its absolute form.
      const std::size_t named =
          order.InputNamed == kWholeNameGiven ? kWholeNameGiven : order.InputNamed + input.size() - fileName.size();
      ReadWithinBudget(state.JpegImage, input, named, &checked.fd, work, needed, memory);
    } catch (const EStopped&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw EToolFailure(Message(MessageId::NoMemoryToReadFile));
    } catch (const std::exception& error) {
      throw EToolFailure(error.what());
    }
    TPlaceAtWrite place;
    try {
      work.Claim(fileName, output);
      // Looked at again: a file that came meanwhile is in the way as much
      // as one that was there; one that comes later still stays.
      place = PlaceAtWrite(order);
    } catch (const EStopped&) {
      throw;
    } catch (const std::exception& error) {
      throw EToolFailure(error.what());
    }
    if (!place.InTheWay.empty()) throw EToolFailure(place.InTheWay);

    // What the photo choices ask of this file: a picture stored on its side
    // is turned upright between the tools; an output that gets segments
    // (the colour profile, the photo information) has them put in after
    // cjpeg's JFIF header, where the Resample page's encoder writes them.
    const TPhotoSegments& photo = state.JpegImage.PhotoSegments();
    const TOrientation stored = choices.AutoOrient ? StoredOrientation(photo) : TOrientation::TopLeft;
    const TCarried carried = CarriedBy(choices);
    const bool addSegments = CarriesAnything(photo, carried);

    std::vector<std::string> djpegArgs{state.DjpegPath};
    if (choices.FastDct) djpegArgs.insert(djpegArgs.end(), {"-dct", "int"});
    if (choices.DontUpsample) djpegArgs.push_back("-nosmooth");
    if (choices.OnePass) djpegArgs.push_back("-onepass");
    // The same bounds as the program's own decoder; djpeg counts in KiB.
    djpegArgs.insert(djpegArgs.end(), {"-scale", ratio->Text, "-maxmemory",
                                       std::to_string(JpegMemoryCeiling(choices.MaxPixels) / 1024), "-maxscans",
                                       std::to_string(kMaxScans)});
    // The output choices as cjpeg spells them.
    const auto cjpegArgsAt = [&](int quality) {
      std::vector<std::string> args{state.CjpegPath, "-dct", "fast", "-quality", std::to_string(quality)};
      if (choices.Optimize) args.push_back("-optimize");
      if (progressive) args.push_back("-progressive");
      if (WritesFullChroma(choices.Subsampling, quality)) args.insert(args.end(), {"-sample", "1x1"});
      return args;
    };
    const std::vector<std::string> cjpegArgs = cjpegArgsAt(EncoderQuality(choices.Quality));

    work.Step();
    // Only a complete output replaces an existing file, which may be the
    // input itself: djpeg has read it all before cjpeg's output gets a name.
    TAtomicFileReplacement jpeg(output, TAtomicFileReplacement::TempKind::UnnamedWherePossible, order.OutputNamed);
    if (inputTimes) jpeg.KeepTimes(*inputTimes);
    jpeg.RecordAs(FileNamePart(fileName));
    jpeg.MayReplace(place.FileThere);
    // A private photo's copy stays private.
    if (state.JpegImage.InputMode() >= 0) jpeg.SetNewFileMode(static_cast<mode_t>(state.JpegImage.InputMode()));
    // Neither tool's output comes near three bytes for each pixel of the input.
    const TJPEGImage::THeader& header = state.JpegImage.Header();
    const std::size_t maxBytes = 3 * static_cast<std::size_t>(header.Width) * static_cast<std::size_t>(header.Height) +
                                 (std::size_t{1} << 20);
    // "At most N KB": cjpeg's output comes back to be measured, and
    // djpeg's picture stays for cjpeg to compress again at other qualities.
    std::string notConverted;
    const bool limited = choices.LimitFileSize;
    const TToolRoute route{stored,
                           checked.fd,
                           addSegments || limited ? -1 : jpeg.Descriptor(),
                           maxBytes,
                           ConversionToSrgb(state.JpegImage, choices, TRgbOrder::Rgb, &notConverted),
                           limited};
    const TToolRun run = RunTools(djpegArgs, cjpegArgs, inputDir, route, work.StopDescriptor());
    if (run.Stopped) throw EStopped();
    work.Step();

    if (const std::string failure = PipelineFailure(state.DjpegPath, state.CjpegPath, run); !failure.empty())
      throw EToolFailure(failure);
    std::vector<std::string> warnings;
    for (const auto& [tool, result] : {std::pair{state.DjpegPath, &run.Djpeg}, {state.CjpegPath, &*run.Cjpeg}}) {
      if (result->ExitCode != kExitWarning) continue;
      const std::string words = Words(*result);
      warnings.push_back(words.empty() ? Message(MessageId::ToolReportedDamage, FileNamePart(tool)) : words);
    }
    if (!warnings.empty() && choices.Strict) throw EToolFailure(DamagedDataFailure(warnings.front()));
    // A profile left out is no damage to the picture: a warning, never a failure.
    if (choices.KeepProfile && !photo.IccProfileLeftOut.empty()) warnings.push_back(photo.IccProfileLeftOut);
    if (!notConverted.empty()) warnings.push_back(notConverted);
    work.ThrowIfStopRequested();

    if (addSegments || limited) {
      std::vector<TJpegSegment> segments;
      if (addSegments) {
        const TFrameSize size = JpegFrameSize(run.Output);
        const TOutputPicture picture{size.Width, size.Height, stored != TOrientation::TopLeft, size.Components};
        segments = OutputSegments(photo, carried, picture, &warnings);
      }
      // The whole file, as it is to be written.
      const auto withSegments = [&](const std::vector<std::uint8_t>& output) {
        if (!addSegments) return output;
        try {
          return WithSegmentsAfterJfifHeader(output, segments);
        } catch (const std::runtime_error& error) {
          throw EToolFailure(Message(MessageId::ToolSaid, FileNamePart(state.CjpegPath), error.what()));
        }
      };
      std::vector<std::uint8_t> bytes = withSegments(run.Output);
      if (limited) {
        const auto cjpegAt = [&](int quality) {
          const TToolRun again =
              RunCjpegOnPicture(cjpegArgsAt(quality), inputDir, run.Picture, maxBytes, work.StopDescriptor());
          if (again.Stopped) throw EStopped();
          if (!Succeeded(*again.Cjpeg)) throw EToolFailure(FailureOf(state.CjpegPath, *again.Cjpeg));
          if (again.OutputTooLarge)
            throw EToolFailure(Message(MessageId::ToolWroteTooMuch, FileNamePart(state.CjpegPath)));
          return withSegments(again.Output);
        };
        const int highest = EncoderQuality(choices.Quality);
        TFittedFile fitted = FitFile(highest, LimitBytes(choices.MaxFileSize), [&](int quality) {
          return quality == highest ? std::move(bytes) : cjpegAt(quality);
        });
        work.NoteQuality(fitted.Quality);
        if (!fitted.Fits) warnings.push_back(AboveLimitWarning(fitted.Bytes.size(), choices.MaxFileSize));
        bytes = std::move(fitted.Bytes);
      }
      jpeg.Write(bytes.data(), bytes.size());
    }
    jpeg.Commit();
    work.Step();
    return warnings;
  } catch (const EFCreateError& error) {
    // No output could be made in that folder: this file fails, the batch
    // goes on.
    throw EToolFailure(error.what());
  }
}

}  // namespace

TFileResult ConvertWithTools(WorkingState& state, const TFileOrder& order, TFileWork& work) {
  TFileResult result = ResultOf([&] { return ConvertFile(state, order, work); });
  result.Quality = work.ChosenQuality();
  return result;
}
