// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A Little CMS transform between two pixel layouts of 8 bits a sample.
// Copies share the one transform, which any number of threads may use at
// once (it is made without Little CMS's one-pixel cache).
#pragma once

#include <cstdint>
#include <memory>

class TColourTransform {
 public:
  // Takes over `transform`, a cmsHTRANSFORM.
  explicit TColourTransform(void* transform);

  // `pixels` pixels (a row's) from `in` to `out`, which may be the same
  // memory when both layouts have as many bytes a pixel.
  void Convert(const std::uint8_t* in, std::uint8_t* out, std::uint32_t pixels) const;

 private:
  std::shared_ptr<void> transform_;
};
