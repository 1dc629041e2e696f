// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "messages/Messages.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler can reach nothing but these.
volatile sig_atomic_t receivedSignal = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previous[std::size(kStopSignals)];

void NoteStopSignal(int signal) {
  const int savedErrno = errno;
  if (receivedSignal == 0) receivedSignal = signal;
  // The pipe's reading end stays readable from now on; a full pipe already is.
  [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], "", 1);
  errno = savedErrno;
}

}  // namespace

TStopSignals::TStopSignals() {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(Message(MessageId::CannotWatchStopSignals));
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Once noted, the next signal of the kind has its default effect.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &previous[i]);
    // A signal ignored from the start stays ignored (a run under nohup, or
    // in the background of a script, is not stopped by the terminal's signals).
    if (previous[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

TStopSignals::~TStopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
}

int TStopSignals::Received() const { return receivedSignal; }

int TStopSignals::Descriptor() const { return wakePipe[0]; }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return MessageText(MessageId::ASignal);
  }
}
