// The error manager of every libjpeg context that the JPEG object makes, kept
// apart as libjpeg keeps its own (jerror): how the library's failures and
// warnings become the program's.
//
// libjpeg reports fatal errors through error_exit, which must not return.
// Ours keeps the library's text and longjmps back to the one C-style function
// that called the library; each such function holds no C++ object with a
// destructor, returns false after the jump, and its C++ caller destroys the
// library context and throws. Warnings are kept in the library's own words
// in plain arrays of the error manager (a callback of the library must
// neither allocate nor throw) and handed to the object when the call
// returns; trace messages are dropped.
//
// The functions that call the library under setjmp are in
// JpegLibraryCalls.cpp; the jump back to them is made here, by ErrorExit and
// by the scan counter.
#pragma once

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "image/JpegLimits.h"

constexpr int kKeptWarnings = static_cast<int>(kMaxJpegWarnings);

// One context's manager; `jump` is set by each function of
// JpegLibraryCalls.cpp as it calls the library.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that cinfo->err converts back to this
  std::jmp_buf jump;
  char failure[JMSG_LENGTH_MAX];  // the fatal error's text
  bool tooManyScans;              // the scan counter ended the decoding
  // The distinct warning texts in the order they came; later ones are only
  // counted (pub.num_warnings).
  char warnings[kKeptWarnings][JMSG_LENGTH_MAX];
  int warningCount;
  bool quiet;  // warnings now are no damage to the picture: not kept
};

// The library's standard manager with this program's handlers: a fatal
// error keeps its text and jumps back, warnings are kept, traces dropped.
void InitErrorManager(ErrorManager& manager);

// The manager's warnings not yet in `warnings`, up to kMaxJpegWarnings.
void AddWarnings(const ErrorManager& manager, std::vector<std::string>& warnings);

// The library's progress monitor, called again and again while it takes in
// the scans of a multi-scan file: ends the decoding after kMaxScans scans.
void CountScans(j_common_ptr cinfo);

// The library's fatal error as the program's own: memory that ran out (or the
// ceiling that the library would have needed a temporary file beyond) for a
// picture of known size, else EJPEG with the library's code and words.
[[noreturn]] void ThrowLibraryError(const ErrorManager& errors, JDIMENSION width, JDIMENSION height);
