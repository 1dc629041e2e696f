// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The errors of reading and writing files. Each carries the message that the
// user sees, a row of messages/MessageList.h in the user's language; the
// callers (batch driver, headless mode) show it as it stands.
#pragma once

#include <stdexcept>
#include <string>

// An input file that cannot be opened: "File <name> cannot be opened",
// followed by the reason when one is known (": it is a folder", ": No such
// file or directory").
class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const std::string& fileName, const std::string& reason = std::string());
};

// An output file that cannot be created or completely written:
// "File <name> cannot be created", followed by the system's reason when one
// is known (": Read-only file system", ": No space left on device").
class EFCreateError : public std::runtime_error {
 public:
  explicit EFCreateError(const std::string& fileName, const std::string& reason = std::string());
  // The reason is the system's text for `errorNumber` (an errno value).
  EFCreateError(const std::string& fileName, int errorNumber);
};
