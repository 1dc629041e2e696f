// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input, as an executable file, to ReadLinkTimeStamp, the PE
// header reader. It never fails and reads nothing beyond the file: any
// exception or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzInputFile.h"
#include "app/program/LinkTimeStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  ReadLinkTimeStamp(file.Hold(data, size));
  return 0;
}
