// Feeds the input, as the settings file Skalora.ini, to ReadSettings (the
// INI reader below it included). Reading never fails: any exception or
// sanitizer report is a finding, and so is a value outside its control's
// range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInputFile.h"
#include "app/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  const StoredSettings settings = ReadSettings(file.Hold(data, size));
  const bool inRange = settings.ActivePage >= -1 && settings.ActivePage <= 1 && settings.ResizeTo >= -1 &&
                       settings.ResizeTo <= 2 && settings.Size >= 10 && settings.Size <= 10000 &&
                       settings.Filter >= -1 && settings.Filter <= 2 && settings.Scale >= -1 &&
                       settings.Scale <= 2 && settings.JpegQuality >= 0 && settings.JpegQuality <= 100;
  if (!inRange) std::abort();
  return 0;
}
