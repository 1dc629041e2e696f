// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP as a request to stop, for headless runs: while
// a TStopSignals lives, such a signal is only noted (and makes a descriptor
// readable, so that waits end at once); the run then abandons the files in
// hand cleanly and ends. A second signal of the same kind ends the program
// at once, as if no handler were there. A signal that was ignored when the
// handlers were installed stays ignored.
#pragma once

class TStopSignals {
 public:
  // Installs the handlers; one object at a time.
  TStopSignals();
  // Puts the previous handling back.
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The signal that asked to stop, or 0.
  int Received() const;
  // Readable once a stop signal has come.
  int Descriptor() const;
};

// "SIGINT", "SIGTERM", "SIGHUP"; "a signal" for any other.
const char* StopSignalName(int signal);
