// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/QualitySearch.h"

#include <algorithm>
#include <cmath>

#include "messages/Messages.h"

namespace {

// How a JPEG file's size follows the quantizer scale before two sizes say
// better: size ~ scale^-kFirstExponent. Measured on photos resized to 600
// to 1920 px, optimized tables, qualities 40 to 95: 0.6 to 0.8.
constexpr double kFirstExponent = 0.7;

// libjpeg's quantizer scale for a quality (jcparam.c, jpeg_quality_scaling),
// in percent; at least 1, so that its logarithm is finite at quality 100,
// whose tables are all 1 anyway.
double QuantizerScale(double quality) {
  const double scale = quality < 50 ? 5000.0 / quality : 200.0 - 2.0 * quality;
  return std::max(scale, 1.0);
}

// The quality of a scale, the inverse of QuantizerScale.
double QualityOfScale(double scale) { return scale > 100 ? 5000.0 / scale : (200.0 - scale) / 2.0; }

}  // namespace

TQualitySearch::TQualitySearch(int highest, std::uint64_t limit)
    : highest_(highest), limit_(limit), above_(highest + 1) {}

std::optional<int> TQualitySearch::Next() const {
  if (encodings_ == 0) return highest_;
  if (above_ - fitting_ <= 1) return std::nullopt;
  if (halveNext_) return fitting_ + (above_ - fitting_) / 2;
  return Guess();
}

int TQualitySearch::Guess() const {
  // Where the size would meet the limit: on the line through the two
  // bounds' sizes in log size over log scale, or, with one bound only,
  // through it with the first exponent.
  const double logLimit = std::log(static_cast<double>(limit_));
  const TPoint& near = abovePoint_ ? *abovePoint_ : *fittingPoint_;
  const double nearLogScale = std::log(QuantizerScale(near.Quality));
  const double nearLogSize = std::log(static_cast<double>(std::max<std::uint64_t>(near.Size, 1)));
  double exponent = kFirstExponent;
  if (abovePoint_ && fittingPoint_) {
    const double span = std::log(QuantizerScale(fittingPoint_->Quality)) - nearLogScale;
    const double grown = nearLogSize - std::log(static_cast<double>(std::max<std::uint64_t>(fittingPoint_->Size, 1)));
    if (span > 0 && grown > 0) exponent = grown / span;
  }
  const double logScale = nearLogScale + (nearLogSize - logLimit) / exponent;
  const double quality = QualityOfScale(std::exp(std::min(logScale, std::log(5000.0))));
  // The quality nearest to where the line meets the limit, strictly between
  // the bounds: its neighbour on the other side is the next guess, so two
  // encodings settle a line that is right within one quality.
  return std::clamp(static_cast<int>(std::lround(quality)), fitting_ + 1, above_ - 1);
}

bool TQualitySearch::Found(int quality, std::uint64_t size) {
  ++encodings_;
  const int span = above_ - fitting_;
  const bool fits = size <= limit_;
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

int TQualitySearch::Quality() const { return fitting_ > 0 ? fitting_ : 1; }

std::string AboveLimitWarning(std::uint64_t size, int limitKilobytes) {
  return Message(MessageId::AboveFileSizeLimit, (size + kBytesPerKilobyte - 1) / kBytesPerKilobyte, limitKilobytes);
}

TFittedFile FitFile(int highest, std::uint64_t limit, const std::function<std::vector<std::uint8_t>(int)>& fileAt) {
  TQualitySearch search(highest, limit);
  TFittedFile fitted;
  while (const std::optional<int> quality = search.Next()) {
    std::vector<std::uint8_t> bytes = fileAt(*quality);
    if (search.Found(*quality, bytes.size())) fitted.Bytes = std::move(bytes);
  }
  fitted.Quality = search.Quality();
  fitted.Fits = search.Fits();
  return fitted;
}
