#include "app/batch/OverwriteQuestion.h"

#include <stdexcept>

#include "app/batch/OutputPlace.h"

namespace {

// The addition that a No to the overwrite question puts in.
const std::string kKeepOriginalsAddition = "_";

}  // namespace

std::string SettleAddition(JobHost& host, const std::string& input, const Choices& choices, bool& overwriteConfirmed) {
  const std::string& addition = choices.Addition;
  if (const std::string refusal = AdditionRefusal(addition); !refusal.empty()) throw std::runtime_error(refusal);
  if (overwriteConfirmed || !OutputPlace(input, TOutputRule::Of(choices)).ReplacesInput) return addition;
  if (host.AskOverwrite()) {
    overwriteConfirmed = true;
    return addition;
  }
  host.SetAddition(kKeepOriginalsAddition);
  return kKeepOriginalsAddition;
}
