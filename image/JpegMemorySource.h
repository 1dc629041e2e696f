// The source manager that feeds libjpeg the JPEG object's held data, kept
// apart as libjpeg keeps its own (jdatasrc): the held bytes at once, then,
// should the data end early, end-of-image markers with a warning, so that a
// file cut short decodes as far as its data goes.
#pragma once

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

struct MemorySource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  std::size_t size;
  bool deliveredAny;  // the library has been handed the held bytes
};

// Sets `source` up to deliver the `size` bytes at `data` (none for null).
void InitMemorySource(MemorySource& source, const JOCTET* data, std::size_t size);
