// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode: `skalora-resize --no-window [options] FILE...` runs the
// same batch as the window, without one. The settings file gives the
// defaults, options (HeadlessOptions.h) override them, and nothing is
// written back.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The first argument that selects headless mode.
inline constexpr const char* kNoWindowOption = "--no-window";

// Where headless mode finds its surroundings; the program fills it from
// the executable's directory, tests from a scratch directory.
struct HeadlessEnvironment {
  std::string SettingsPath;  // the settings file to read (it need not exist)
  std::string DjpegPath;     // the external tools; empty when not found
  std::string CjpegPath;
  bool ProgressOnTerminal = false;  // stderr is a terminal: show progress there
  int StandardInput = 0;            // where "--files-from -" reads
};

// Runs a headless command line (the arguments after "--no-window").
// Returns the exit code: 0 when every JPEG file was written, 1 when a file
// failed, 2 on a usage error (a --files-from list that cannot be read among
// them) or a run refused before its first file (a name addition holding a
// "/" or a control character among them), 128 + the signal's number when SIGINT, SIGTERM or SIGHUP
// stopped it (handled only while this runs).
int RunHeadless(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
                std::ostream& out, std::ostream& err);

// Whether both programs serve the command line without a window: headless
// mode ("--no-window" first), or a first argument --help, -h, --version or
// --list-presets, which is answered as in headless mode.
bool IsHeadlessCommandLine(int argc, char** argv);

// The program's entry for a command line that IsHeadlessCommandLine accepts.
// Needs no display; no Qt object is created.
int RunHeadless(int argc, char** argv);
