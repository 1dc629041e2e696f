/*
 * Carries libjpeg's failures and warnings out of its C callbacks into C++. A fatal error or too
 * many scans leaves its text or flag in the ErrorManager and longjmps, so `jump` must be set
 * before a library call that can end this way. Warnings stay in the manager until AddWarnings
 * merges them into the caller's list; ThrowLibraryError turns the kept code and text into an
 * exception.
 */
#include "image/JpegErrorManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "image/Errors.h"

namespace {

ErrorManager& ManagerOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager& manager = ManagerOf(cinfo);
  (*cinfo->err->format_message)(cinfo, manager.failure);
  std::longjmp(manager.jump, 1);
}

// Level -1 is a warning: damaged data that the library works around. The
// other levels are traces, of no interest here.
void EmitMessage(j_common_ptr cinfo, int level) {
  ErrorManager& manager = ManagerOf(cinfo);
  if (level >= 0 || manager.quiet) return;
  ++manager.pub.num_warnings;
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  for (int i = 0; i < manager.warningCount; ++i) {
    if (std::strcmp(manager.warnings[i], text) == 0) return;
  }
  if (manager.warningCount < kKeptWarnings) std::memcpy(manager.warnings[manager.warningCount++], text, sizeof text);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

void InitErrorManager(ErrorManager& manager) {
  // Fills in the default handlers, so the program's own must be set after it.
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = ErrorExit;
  manager.pub.emit_message = EmitMessage;
  manager.pub.output_message = OutputMessage;
  manager.failure[0] = '\0';
  manager.tooManyScans = false;
  manager.warningCount = 0;
  manager.quiet = false;
}

void AddWarnings(const ErrorManager& manager, std::vector<std::string>& warnings) {
  for (int i = 0; i < manager.warningCount && warnings.size() < kMaxJpegWarnings; ++i) {
    std::string text(manager.warnings[i]);
    // The manager keeps its texts between calls, so a second merge would otherwise repeat them.
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.push_back(std::move(text));
  }
}

void CountScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  // Exactly kMaxScans scans still pass; the next one ends the decoding.
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    ErrorManager& manager = ManagerOf(cinfo);
    manager.tooManyScans = true;
    std::longjmp(manager.jump, 1);
  }
}

[[noreturn]] void ThrowLibraryError(const ErrorManager& errors, JDIMENSION width, JDIMENSION height) {
  const int code = errors.pub.msg_code;
  // While the size is still 0, as before the header is read, even these codes become EJPEG.
  if ((code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) && width != 0 && height != 0) {
    throw ENotEnoughMemory(width, height);
  }
  throw EJPEG(code, errors.failure);
}
