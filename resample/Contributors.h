// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Contributor lists: for every pixel of one target axis, which source pixels
// of that axis it is made of and with what weight.
//
// The lists of an axis are built once, before any pixel is touched, so the
// kernel is evaluated once per target column (or row) and never per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "resample/FilterKernel.h"

// What is done with a list's weights once the kernel has given them.
enum class WeightNorm {
  // Each weight divided by the sum of its list's weights (the sum formed in
  // long double in list order, the quotient stored as float): the weights
  // then add up to 1 as nearly as floats can, so a flat area keeps its
  // level exactly, with every kernel, reducing or enlarging.
  DividedBySum,
  // The weights as the kernel gives them. Where they do not add up to 1
  // (Lanczos3 between pixels: 0.9943), a flat area comes out darker or
  // ripples; kept so that earlier outputs can be made again byte for byte.
  AsComputed,
};

// One input pixel of one output pixel.
struct Contributor {
  std::int32_t SourceIndex;  // source column (or work row) to read, always inside the axis
  float Weight;              // never 0
};

// The contributors of one target column or row, in ascending order of their
// unmirrored position: this is also the order of summation.
struct ContributorList {
  std::int32_t Count;  // entries in use
  std::int32_t Room;   // the whole part of 2R + 1: what a list can need when the radius covers the kernel
  const Contributor* Entries;
  // Every sum the list forms, running sum + byte x weight, is exact in long
  // double for any bytes, so rounding it once to float (a fused multiply-add)
  // gives the float that the long double arithmetic gives. Not so where a
  // weight near 0 sits beside ordinary ones: a tiny running sum can then
  // decide the rounding of the next, which long double would first drop.
  bool FusedExact;
  // Each entry reads the source pixel after the previous one's (no
  // reflection, edge or dropped zero weight in between): the vector pass
  // then steps through the pixels instead of looking every index up.
  bool Consecutive;
  // The lowest and highest SourceIndex of the entries (0 and -1 for a list
  // without entries): the source pixels the list reads lie between them.
  std::int32_t Lowest;
  std::int32_t Highest;
};

// How one axis maps onto the source, all in single precision.
struct AxisMapping {
  float Scale;    // target pixels per source pixel
  float Reach;    // half-width of the filter window, in source pixels
  float Inverse;  // 1 / Scale, for reductions only (Scale < 1), else 1
  bool Reduction;
  bool Centred;   // a single target pixel standing for a longer axis (see AxisScale)
};

// The scale of an axis of `sourceExtent` pixels resampled to `targetExtent`
// pixels (both at least 1). With more than one pixel on both sides, the first
// and last target pixels sit on the first and last source pixels:
// (d - 1) / (n - 1). A source of one pixel uses d / 1.
//
// One target pixel from a longer source would give the scale 0 and an
// infinite filter window; instead that pixel stands for the whole axis: the
// scale is 1 / n, the pixel sits at the centre of the axis, (n - 1) / 2, and
// window positions past either end read the edge pixel, so that the result
// is the kernel-weighted mean of the axis, the same from either end.
AxisMapping MapAxis(int sourceExtent, int targetExtent, float radius);

// All lists of one axis. Reused from call to call, so that rebuilding for a
// picture of similar size allocates nothing.
class ContributorTable {
 public:
  // Fills the table for an axis of `sourceExtent` source pixels and
  // `targetExtent` target pixels, with the kernel and its radius.
  void Build(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
             WeightNorm weights = WeightNorm::DividedBySum);
  // The same, unless the table already holds the lists of exactly these
  // arguments: kernels are pure, so they would come out the same. A batch
  // of photos from one camera needs them built only once.
  void Prepare(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
               WeightNorm weights = WeightNorm::DividedBySum);
  bool Holds(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
             WeightNorm weights = WeightNorm::DividedBySum) const;

  int Size() const { return static_cast<int>(lists_.size()); }
  const ContributorList& operator[](int index) const { return lists_[static_cast<std::size_t>(index)]; }
  const AxisMapping& Mapping() const { return mapping_; }
  // Gives the memory back (the next Build allocates afresh).
  void Release();

 private:
  struct Key {
    int sourceExtent = 0;
    int targetExtent = 0;
    FilterKernel kernel = nullptr;
    float radius = 0.0f;
    WeightNorm weights = WeightNorm::DividedBySum;
    bool operator==(const Key&) const = default;
  };
  Key key_{};  // what the lists were built for; a null kernel when none
  AxisMapping mapping_{};
  std::vector<Contributor> entries_;
  std::vector<ContributorList> lists_;
};
