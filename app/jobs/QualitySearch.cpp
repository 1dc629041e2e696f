// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/QualitySearch.h"

#include <algorithm>
#include <cmath>

#include "messages/Messages.h"
#include "trace/Trace.h"

namespace {

// How a JPEG file's size follows the quantizer scale before two sizes say
// better: size ~ scale^-kFirstExponent. Measured on photos resized to 600
// to 1920 px, optimized tables, qualities 40 to 95: 0.6 to 0.8.
constexpr double kFirstExponent = 0.7;

// An estimate this far above the limit is taken as the chosen quality's
// file not fitting, and the search starts from a guess below it; nearer, it
// encodes at the chosen quality first, which may well fit.
constexpr double kSurelyAbove = 1.15;

// libjpeg's quantizer scale for a quality (jcparam.c, jpeg_quality_scaling),
// in percent; at least 1, so that its logarithm is finite at quality 100,
// whose tables are all 1 anyway.
double QuantizerScale(double quality) {
  const double scale = quality < 50 ? 5000.0 / quality : 200.0 - 2.0 * quality;
  return std::max(scale, 1.0);
}

// The quality of a scale, the inverse of QuantizerScale.
double QualityOfScale(double scale) {
  return scale > 100 ? 5000.0 / scale : (200.0 - scale) / 2.0;
}

}  // namespace

TQualitySearch::TQualitySearch(int highest, std::uint64_t limit, std::optional<std::uint64_t> estimate)
    : highest_(highest), limit_(limit), above_(highest + 1) {
  if (estimate && static_cast<double>(*estimate) > kSurelyAbove * static_cast<double>(limit))
    estimatePoint_ = TPoint{highest, *estimate};
}

std::optional<int> TQualitySearch::Next() const {
  if (encodings_ == 0) return estimatePoint_ ? Guess() : highest_;
  if (above_ - fitting_ <= 1) return std::nullopt;
  if (halveNext_) return fitting_ + (above_ - fitting_) / 2;
  return Guess();
}

int TQualitySearch::Guess() const {
  // Where the size would meet the limit, on a line in log size over log
  // scale: through the two bounds once both are known; else through the
  // last two encodings (both on one side: the line of the curve near them);
  // else with the first exponent through the one encoding or, before any,
  // the estimate.
  std::optional<TPoint> near, other;
  if (fittingPoint_ && abovePoint_) {
    near = abovePoint_, other = fittingPoint_;
  } else if (lastPoint_ && previousPoint_) {
    near = lastPoint_, other = previousPoint_;
  } else {
    // The estimate only until an encoding says better: it is a guess.
    near = lastPoint_ ? lastPoint_ : estimatePoint_;
  }
  const auto logScale = [](const TPoint& point) { return std::log(QuantizerScale(point.Quality)); };
  const auto logSize = [](const TPoint& point) {
    return std::log(static_cast<double>(std::max<std::uint64_t>(point.Size, 1)));
  };
  double exponent = kFirstExponent;
  if (other) {
    const double span = logScale(*other) - logScale(*near);
    const double grown = logSize(*near) - logSize(*other);
    // Only a curve that falls with the scale, as a file's size does.
    if (span * grown > 0) exponent = grown / span;
  }
  const double atLimit = logScale(*near) + (logSize(*near) - std::log(static_cast<double>(limit_))) / exponent;
  const double quality = QualityOfScale(std::exp(std::min(atLimit, std::log(5000.0))));
  // The quality nearest to where the line meets the limit, strictly between
  // the bounds: its neighbour on the other side is the next guess, so two
  // encodings settle a line that is right within one quality.
  return std::clamp(static_cast<int>(std::lround(quality)), fitting_ + 1, above_ - 1);
}

bool TQualitySearch::Found(int quality, std::uint64_t size) {
  ++encodings_;
  const int span = above_ - fitting_;
  const bool fits = size <= limit_;
  previousPoint_ = lastPoint_;
  lastPoint_ = TPoint{quality, size};
  if (fits) {
    fitting_ = quality;
    fittingPoint_ = TPoint{quality, size};
  } else {
    above_ = quality;
    abovePoint_ = TPoint{quality, size};
  }
  // Three guesses in a row (not the chosen quality, not a halving) that each
  // leave more than half of their span are followed by a halving.
  const bool guessed = encodings_ > 1 && !halveNext_;
  poorGuesses_ = guessed && 2 * (above_ - fitting_) > span ? poorGuesses_ + 1 : 0;
  halveNext_ = poorGuesses_ >= 3;
  if (halveNext_) poorGuesses_ = 0;
  return fits || (quality == 1 && fitting_ == 0);
}

int TQualitySearch::Quality() const {
  return fitting_ > 0 ? fitting_ : 1;
}

std::string AboveLimitWarning(std::uint64_t size, int limitKilobytes) {
  return Message(MessageId::AboveFileSizeLimit, (size + kBytesPerKilobyte - 1) / kBytesPerKilobyte, limitKilobytes);
}

TFittedFile FitFile(int highest, std::uint64_t limit, const std::function<std::vector<std::uint8_t>(int)>& fileAt,
                    std::optional<std::uint64_t> estimate) {
  TQualitySearch search(highest, limit, estimate);
  TFittedFile fitted;
  while (const std::optional<int> quality = search.Next()) {
    std::vector<std::uint8_t> bytes = fileAt(*quality);
    if (search.Found(*quality, bytes.size())) fitted.Bytes = std::move(bytes);
  }
  fitted.Quality = search.Quality();
  fitted.Fits = search.Fits();
  Trace("size limit", "quality ", fitted.Quality, fitted.Fits ? " fits " : " is above ", limit, " bytes (",
        fitted.Bytes.size(), " bytes, ", search.Encodings(), " encodings)");
  return fitted;
}
