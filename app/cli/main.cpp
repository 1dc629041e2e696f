// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program `skalora-resize`. Headless runs, --help and --version are
// served here, by a program that never loads Qt (starting Qt costs more than
// decoding a photo); everything else is handed to the window program
// installed beside it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/Headless.h"
#include "app/program/ExecutableLocation.h"
#include "messages/Language.h"
#include "messages/Messages.h"

namespace {

// The window program's file name, in the directory of this one.
constexpr const char* kWindowProgram = "skalora-resize-window";

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = ExecutableDirectory();
  UseDesktopLanguage(LocaleDirectory(directory));
  if (IsHeadlessCommandLine(argc, argv)) return RunHeadless(argc, argv);

  // Only beside this program, never from the current directory or PATH.
  const std::string window = directory + kWindowProgram;
  if (!directory.empty()) {
    // The command line goes on unchanged, argv[0] included: the window
    // program then carries the name it was started by, as the desktop
    // entry knows it.
    std::vector<char*> arguments(argv, argv + argc);
    if (arguments.empty()) arguments.push_back(const_cast<char*>(kWindowProgram));
    arguments.push_back(nullptr);
    execv(window.c_str(), arguments.data());
  }
  const std::string reason = directory.empty() ? Message(MessageId::OwnDirectoryUnknown) : std::strerror(errno);
  std::cerr << "skalora-resize: "
            << Message(MessageId::CannotStartWindow, directory.empty() ? std::string(kWindowProgram) : window, reason)
            << '\n' << Message(MessageId::WithoutWindowHint) << '\n';
  return 1;
}
