// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A table of JPEG files of every coding and shape the decoder meets, for the
// tests that compare two ways of decoding and resizing byte for byte: the
// samplings 4:2:0, 4:2:2 and 4:4:4, progressive, grayscale, CMYK and YCCK,
// restart markers, damaged and cut-short data, one row, one column and odd
// sizes. Each file is made once per test program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct JpegInput {
  std::string name;  // what the file is, for failure messages
  std::vector<std::uint8_t> bytes;
  bool damaged;  // the library warns while decoding it
};

// Every input; `large` adds photo-sized files (a few hundred rows) whose
// many MCU rows let a decoder skip whole rows of blocks.
const std::vector<JpegInput>& JpegInputs(bool large);

}  // namespace testsupport
