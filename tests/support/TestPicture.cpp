// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPicture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

// A well-mixed 32-bit value for a sample position and a seed (the
// finalizer of splitmix64), so that grain does not depend on the order in
// which pixels are made.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t channel, std::uint32_t seed) {
  std::uint64_t h = (std::uint64_t{x} << 32 | y) ^ std::uint64_t{channel} << 61 ^
                    std::uint64_t{seed} * 0x9E3779B97F4A7C15ull;
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<std::uint32_t>(h);
}

// Triangular noise in -amplitude..amplitude: most values near 0, as grain is.
int Noise(std::uint32_t hash, int amplitude) {
  const int a = static_cast<int>(hash & 0xFF), b = static_cast<int>(hash >> 8 & 0xFF);
  return (a + b - 255) * amplitude / 255;
}

struct Colour {
  int r, g, b;
};

// a at t = 0, b at t = range.
Colour Blend(Colour a, Colour b, int t, int range) {
  return {a.r + (b.r - a.r) * t / range, a.g + (b.g - a.g) * t / range, a.b + (b.b - a.b) * t / range};
}

// The scene at pixel (x, y). Positions in thousandths of the picture's
// width (u) and height (v), round shapes in pixels from the shorter side.
Colour Scene(int x, int y, int width, int height, std::uint32_t seed) {
  const int u = static_cast<int>(std::int64_t{x} * 1000 / width);
  const int v = static_cast<int>(std::int64_t{y} * 1000 / height);
  const std::int64_t side = std::min(width, height);
  const auto inDisc = [&](int centreU, int centreV, int radiusPerMille) {
    const std::int64_t dx = x - std::int64_t{width} * centreU / 1000;
    const std::int64_t dy = y - std::int64_t{height} * centreV / 1000;
    const std::int64_t r = side * radiusPerMille / 1000;
    return dx * dx + dy * dy <= r * r;
  };

  // Tree: a leafy crown (blotches three pixels wide) on a trunk.
  if (inDisc(635, 450, 140)) {
    const int leaf = Noise(Hash(static_cast<std::uint32_t>(x / 3), static_cast<std::uint32_t>(y / 3), 7, seed), 40);
    return {45 + leaf / 3, 105 + leaf, 45 + leaf / 4};
  }
  if (u >= 620 && u < 650 && v >= 520 && v < 720) return {90, 60, 35};

  // House: a roof, windows with cross bars, a door, brick courses.
  if (v >= 270 && v < 400 && std::abs(u - 235) * 130 <= (v - 270) * 150) return {70, 45, 40};
  if (u >= 110 && u < 360 && v >= 400 && v < 780) {
    for (const int left : {150, 250}) {
      if (u >= left && u < left + 70 && v >= 470 && v < 580) {
        const bool bar = std::abs(u - (left + 35)) < 4 || std::abs(v - 525) < 5;
        return bar ? Colour{60, 40, 30} : Colour{240, 225, 140};
      }
    }
    if (u >= 205 && u < 265 && v >= 640) return {80, 50, 30};
    const int course = std::max(3, height / 40);
    return y % course == 0 ? Colour{200, 190, 180} : Colour{178, 74, 58};
  }

  // Sky and sun above a sloping horizon; furrowed ground below it.
  const int horizon = 560 - u / 12;
  if (v < horizon) {
    if (inDisc(780, 200, 70)) return {255, 236, 170};
    return Blend({60, 110, 190}, {205, 215, 230}, v, horizon);
  }
  const Colour ground = Blend({110, 140, 60}, {70, 90, 35}, v - horizon, 1000 - horizon);
  const int period = std::max(6, width / 25);
  const int groove = std::abs((2 * x + y) % period - period / 2) * 60 / period;
  return {ground.r - groove, ground.g - groove, ground.b - groove / 2};
}

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

RawImage PhotoLike(int width, int height, std::uint32_t seed, int grain) {
  RawImage image;
  image.width = width;
  image.height = height;
  image.components = 3;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = Scene(x, y, width, height, seed);
      const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
      *out++ = Clamp(c.r + Noise(Hash(ux, uy, 0, seed), grain));
      *out++ = Clamp(c.g + Noise(Hash(ux, uy, 1, seed), grain));
      *out++ = Clamp(c.b + Noise(Hash(ux, uy, 2, seed), grain));
    }
  }
  return image;
}

std::vector<std::uint8_t> PpmBytes(const RawImage& rgb) {
  const std::string header =
      "P6\n" + std::to_string(rgb.width) + " " + std::to_string(rgb.height) + "\n255\n";
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), rgb.pixels.begin(), rgb.pixels.end());
  return bytes;
}

}  // namespace testsupport
