// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// "At most N KB": the highest quality, not above the one chosen, whose
// whole output file fits the limit, found with a few encodings of the one
// resized picture. The search asks for a quality, the caller encodes at it
// and tells the size of the whole file (its segments included), and so on
// until the search is done:
//
//   TQualitySearch search(highest, limit);
//   while (const std::optional<int> quality = search.Next())
//     if (search.Found(*quality, SizeOfFileAt(*quality))) keep those bytes;
//   write the bytes kept; search.Quality(), search.Fits()
//
// A file grows with its quality (the search takes that as given): the
// answer lies between the highest quality known to fit and the lowest known
// not to. The first guess below the chosen quality comes from the way a
// JPEG file's size follows libjpeg's quantizer scale (about as a power of
// it), later guesses from the two sizes that bound the answer; three
// guesses in a row that do not halve the span are followed by a halving,
// so even sizes that follow no such curve take at most about 20 encodings. Typical: the chosen quality
// and two or three more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The bytes of a limit in kilobytes: 1 KB is 1000 bytes, as the limits of
// upload forms and the sizes file managers show are counted.
constexpr std::uint64_t kBytesPerKilobyte = 1000;
inline std::uint64_t LimitBytes(int kilobytes) {
  return static_cast<std::uint64_t>(kilobytes) * kBytesPerKilobyte;
}

// The warning for a file above its limit even at the lowest quality: "612
// KB at the lowest quality, above 500 KB", its size rounded up so that it
// never reads as within the limit.
std::string AboveLimitWarning(std::uint64_t size, int limitKilobytes);

class TQualitySearch {
 public:
  // `highest`: the quality chosen (kMinQuality to kMaxQuality of the
  // encoder); `limit`: the most bytes the file may have; `estimate`: about
  // the size of the file at `highest`, when the caller can tell it for less
  // than an encoding (a guess only: the answer rests on whole encodings).
  TQualitySearch(int highest, std::uint64_t limit, std::optional<std::uint64_t> estimate = std::nullopt);

  // The quality to encode at next; none: the search is done.
  std::optional<int> Next() const;
  // The size of the whole file at `quality` (the one Next gave). True when
  // this encoding is the one to write unless a later one replaces it: it
  // fits and is the highest that does so far, or it is the lowest quality
  // and nothing fits.
  bool Found(int quality, std::uint64_t size);

  // Once done: the quality of the encoding to write, and whether its file
  // fits the limit (false: even the lowest quality is above it).
  int Quality() const;
  bool Fits() const { return fitting_ > 0; }
  // The encodings made.
  int Encodings() const { return encodings_; }

 private:
  struct TPoint {
    int Quality = 0;
    std::uint64_t Size = 0;
  };
  // The guess between the bounds from the sizes known.
  int Guess() const;

  int highest_;
  std::uint64_t limit_;
  // The highest quality known to fit (0: none), and the lowest known to be
  // above the limit (highest + 1: none); the answer lies in between.
  int fitting_ = 0;
  int above_;
  std::optional<TPoint> fittingPoint_, abovePoint_;
  // The estimate at the highest quality, when it is surely above the limit:
  // the chosen quality is then not encoded first.
  std::optional<TPoint> estimatePoint_;
  // The last two encodings.
  std::optional<TPoint> lastPoint_, previousPoint_;
  int encodings_ = 0;
  // Guesses in a row that did not halve the span; after three the next
  // step halves it.
  int poorGuesses_ = 0;
  bool halveNext_ = false;
};

// The whole file at the highest quality, up to `highest`, whose size fits
// `limit` bytes, or the one at quality 1 when none does; `fileAt` makes the
// whole file at a quality (one encoding of the picture in hand);
// `estimate` as TQualitySearch takes it.
struct TFittedFile {
  std::vector<std::uint8_t> Bytes;
  int Quality = 0;
  bool Fits = false;
};
TFittedFile FitFile(int highest, std::uint64_t limit, const std::function<std::vector<std::uint8_t>(int)>& fileAt,
                    std::optional<std::uint64_t> estimate = std::nullopt);
