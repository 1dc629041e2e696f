// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

thread_local std::string_view tracedFile;

// A name's control characters as "\xHH", so a line stays one inert line.
void AppendInert(std::string& line, std::string_view name) {
  static const char kDigits[] = "0123456789abcdef";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      line += kDigits[byte >> 4];
      line += kDigits[byte & 0xF];
    } else {
      line += c;
    }
  }
}

}  // namespace

bool TraceWanted() {
  const char* value = std::getenv("SKALORA_TRACE");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

TTracedFile::TTracedFile(std::string_view name) : previous_(tracedFile) { tracedFile = name; }

TTracedFile::~TTracedFile() { tracedFile = previous_; }

std::string_view TracedFile() { return tracedFile; }

void SetTracedFile(std::string_view name) { tracedFile = name; }

void WriteTraceLine(std::string_view topic, std::string_view text) {
  std::string line = "skalora-resize: trace: ";
  AppendInert(line, tracedFile.empty() ? std::string_view("-") : tracedFile);
  line += ": ";
  line += topic;
  line += ": ";
  line += text;
  line += '\n';
  // One write a line, so lines of files on several threads never mix.
  for (std::size_t written = 0; written < line.size();) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing to be done about a closed stderr
    written += static_cast<std::size_t>(n);
  }
}
