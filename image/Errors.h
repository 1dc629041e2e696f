// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The error types that picture code raises (the file errors are in
// files/FileErrors.h). Each carries the message that the
// user sees, a row of messages/MessageList.h in the user's language; the
// callers (batch driver, headless mode) show it as it stands.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A bitmap operation that cannot be done, e.g. a row index outside the picture.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fatal error of the JPEG library: "JPEG error #<code>", code being the
// library's own message number, followed by the library's own words when
// they are known ("JPEG error #41: Not a JPEG file: starts with 0x00 0x00").
class EJPEG : public std::runtime_error {
 public:
  explicit EJPEG(int code, const std::string& libraryText = std::string());
  int Code() const { return code_; }

 private:
  int code_;
};

// A picture larger than the pixel limit, refused before anything of its size
// is allocated: "the picture is 65500 × 65500 pixels, more than the limit of
// 268435456 pixels".
class EPictureTooLarge : public std::runtime_error {
 public:
  EPictureTooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t limit);
  std::uint64_t Width() const { return width_; }
  std::uint64_t Height() const { return height_; }
  std::uint64_t Limit() const { return limit_; }

 private:
  std::uint64_t width_, height_, limit_;
};

// A multi-scan file with more scans than the decoder follows: "the file has
// more than 500 scans". Photos have about ten; thousands of repeated scans
// only make decoding take minutes.
class ETooManyScans : public std::runtime_error {
 public:
  explicit ETooManyScans(int limit);
};

// A file whose scans ask for more decoding work than its picture's size
// warrants: "the file's scans pass over its picture more than 32 times".
// Such files are made only to keep a decoder busy.
class ETooMuchScanWork : public std::runtime_error {
 public:
  explicit ETooMuchScanWork(std::uint64_t passes);
};

// Memory ran out for a picture of the given size: "not enough memory for a
// 20000 × 15000 picture".
class ENotEnoughMemory : public std::runtime_error {
 public:
  ENotEnoughMemory(std::uint64_t width, std::uint64_t height);
};
