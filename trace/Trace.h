// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The trace: with SKALORA_TRACE=1 in the environment, every decision the
// program makes about a file (which passes, how many threads, where the
// stripes met, what the encoder writes) prints one line on stderr,
//
//   skalora-resize: trace: photo.jpg: stripes: two, met at row 1616
//
// so that a report can say which way a file went. Off, it costs one test of
// a flag read from the environment once: no text is made.
//
// The file a line belongs to is the one in hand on the thread that traces
// (TTracedFile, set by the file's job; threads that a TThreadGroup starts
// meanwhile have it in hand too), so files on several workers at once keep
// their lines apart.
#pragma once

#include <locale>
#include <sstream>
#include <string>
#include <string_view>

// Whether SKALORA_TRACE is "1": read from the environment once.
bool TraceWanted();

inline bool TraceOn() {
  static const bool on = TraceWanted();
  return on;
}

// The file in hand on this thread while the object lives (none outside).
// Holds the name as a view: the name outlives the object.
class TTracedFile {
 public:
  explicit TTracedFile(std::string_view name);
  ~TTracedFile();
  TTracedFile(const TTracedFile&) = delete;
  TTracedFile& operator=(const TTracedFile&) = delete;

 private:
  std::string_view previous_;
};

// The file in hand on this thread; empty for none.
std::string_view TracedFile();
// Puts `name` in hand on this thread: for a thread that works for the file
// of the thread that started it.
void SetTracedFile(std::string_view name);

// Writes the line "skalora-resize: trace: FILE: TOPIC: TEXT" in one write.
void WriteTraceLine(std::string_view topic, std::string_view text);

// One line of the trace on `topic`, its text the parts in a row (numbers in
// the C locale); nothing at all while the trace is off.
template <typename... Parts>
void Trace(std::string_view topic, const Parts&... parts) {
  if (!TraceOn()) [[likely]]
    return;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  (text << ... << parts);
  WriteTraceLine(topic, text.str());
}
