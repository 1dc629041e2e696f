/*
 * Progress is a single line that is redrawn in place, and messages share the stream with it: each
 * one erases the line, prints, then draws it again below. The position is held between 0 and the
 * maximum.
 */
#include "app/core/HeadlessHost.h"

#include <algorithm>

HeadlessHost::HeadlessHost(const FileChoices& choices, int filterChoice, bool overwrite,
                           bool showProgress, std::ostream& err)
    : choices_(choices),
      filterChoice_(filterChoice),
      overwrite_(overwrite),
      showProgress_(showProgress),
      err_(err) {}

bool HeadlessHost::AskOverwrite() {
  if (!overwrite_)
    ShowError("The name addition is empty; writing with \"_\" in front instead "
              "(--overwrite replaces the originals).");
  return overwrite_;
}

void HeadlessHost::SetProgressMaximum(int maximum) {
  if (maximum == maximum_) return;
  maximum_ = std::max(maximum, 0);
  position_ = std::min(position_, maximum_);
}

// Draws nothing itself; the new position shows at the next step or message.
void HeadlessHost::SetProgressPosition(int position) {
  position_ = std::clamp(position, 0, maximum_);
}

void HeadlessHost::StepProgress() {
  position_ = std::min(position_ + 1, maximum_);
  DrawProgress();
}

void HeadlessHost::BatchFinished() { ClearProgress(); }

void HeadlessHost::ShowError(const std::string& message) {
  ClearProgress();
  err_ << message << '\n' << std::flush;
  DrawProgress();
}

void HeadlessHost::DrawProgress() {
  if (!showProgress_ || maximum_ == 0) return;
  // Multiplied as long long so that large counts do not overflow; 2 of 3 steps give 66.
  const int percent = static_cast<int>(100LL * position_ / maximum_);
  err_ << "\rskalora-resize: " << percent << "% " << std::flush;
  progressShown_ = true;
}

void HeadlessHost::ClearProgress() {
  if (!progressShown_) return;
  // Back to the line's start, then erase to its end.
  err_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}
