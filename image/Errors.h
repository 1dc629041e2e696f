// The error types that image code raises. Each carries the message that the
// user sees; the callers (batch driver, headless mode) show it as it stands.
#pragma once

#include <stdexcept>
#include <string>

// A bitmap operation that cannot be done, e.g. a row index outside the picture.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fatal error of the JPEG library: "JPEG-Fehler #<code>", code being the
// library's own message number.
class EJPEG : public std::runtime_error {
 public:
  explicit EJPEG(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

// An input file that cannot be opened: "Datei <name> kann nicht geöffnet werden".
class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const std::string& fileName);
};

// An output file that cannot be created or completely written:
// "Datei <name> kann nicht erstellt werden".
class EFCreateError : public std::runtime_error {
 public:
  explicit EFCreateError(const std::string& fileName);
};
