// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/TwoStripes.h"

#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "threads/ThreadGroup.h"
#include "trace/Trace.h"

void DecodeInTwoStripes(TJPEGImage& jpeg, TStripeSplit& split, TRowReceiver& top, TRowReceiver& bottom,
                        const std::function<void()>& topEnded) {
  std::vector<std::string> topWarnings, bottomWarnings;
  std::exception_ptr topFailure, bottomFailure;
  bool bottomAbandoned = false;
  TUpperStripe upperStripe(split, top);
  TLowerStripe lowerStripe(split, bottom);
  const auto decodeBottom = [&] {
    try {
      jpeg.DecodeStripe(lowerStripe, 0, std::numeric_limits<int>::max(), bottomWarnings);
    } catch (const StripeAbandoned&) {
      bottomAbandoned = true;
    } catch (...) {
      bottomFailure = std::current_exception();
    }
  };
  TThreadGroup lower;
  const bool beside = lower.Start(decodeBottom);
  // With no thread to be had, both stripes on this one, below, and nothing
  // to balance.
  if (!beside) split.DecideNow();
  try {
    jpeg.DecodeStripe(upperStripe, 0, std::numeric_limits<int>::max(), topWarnings);
  } catch (...) {
    topFailure = std::current_exception();
  }
  if (topEnded) topEnded();
  if (beside)
    lower.Join();
  else if (!topFailure)
    decodeBottom();

  // The lower stripe's decoder went through the whole file, so its
  // warnings come in the order of a decode of the whole picture.
  jpeg.AddStripeWarnings(bottomWarnings);
  jpeg.AddStripeWarnings(topWarnings);
  Trace("stripes", beside ? "two at once, met at row " : "two, one after the other (no second thread), met at row ",
        split.Row());
  if (bottomFailure) std::rethrow_exception(bottomFailure);
  if (topFailure) std::rethrow_exception(topFailure);
  if (bottomAbandoned) throw std::logic_error("the lower stripe was abandoned although the upper one succeeded");
}
