// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input, as the settings file Skalora.ini, to ReadSettings (the
// INI reader below it included). Reading never fails: any exception or
// sanitizer report is a finding, and so is a value outside its control's
// range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInputFile.h"
#include "app/settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  const StoredSettings settings = ReadSettings(file.Hold(data, size));
  const auto within = [](auto value, int low, int high) {
    return static_cast<int>(value) >= low && static_cast<int>(value) <= high;
  };
  const bool inRange = within(settings.ActivePage, -1, 1) &&
                       within(settings.ResizeTo, static_cast<int>(ResizeSide::None), static_cast<int>(ResizeSide::Fill)) &&
                       within(settings.Size, 10, 10000) && within(settings.BoxWidth, 10, 10000) &&
                       within(settings.BoxHeight, 10, 10000) && within(settings.Percent, 1, 400) &&
                       within(settings.Filter, -1, 2) && within(settings.Scale, -1, 2) &&
                       within(settings.Quality, 0, 100) && within(settings.MaxFileSize, 1, 1000000);
  if (!inRange) std::abort();
  return 0;
}
