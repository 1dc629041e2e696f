/*
 * Decides the addition for one output name, asking the host only when the output would replace its
 * input.
 */
#include "app/jobs/OverwriteQuestion.h"

#include <stdexcept>

#include "app/batch/OutputPlace.h"

namespace {

// The addition that a No to the overwrite question puts in.
const std::string kKeepOriginalsAddition = "_";

}  // namespace

std::string SettleAddition(WorkingState& state, JobHost& host, const std::string& input, const Choices& choices) {
  const std::string& addition = choices.Addition;
  if (const std::string refusal = AdditionRefusal(addition); !refusal.empty()) throw std::runtime_error(refusal);
  // After a Yes, the short circuit skips working out the output place.
  if (state.OverwriteConfirmed || !OutputPlace(input, TOutputRule::Of(choices)).ReplacesInput) return addition;
  if (host.AskOverwrite()) {
    state.OverwriteConfirmed = true;
    return addition;
  }
  // The state records no No, so a later call whose choices still replace the input asks again.
  host.SetAddition(kKeepOriginalsAddition);
  return kKeepOriginalsAddition;
}
