// The JobHost of headless mode: the choices are the command line's, the
// overwrite question is answered by --overwrite, and progress goes to
// stderr when that is a terminal.
#pragma once

#include <ostream>
#include <string>

#include "app/core/JobHost.h"
#include "app/core/Progress.h"

class HeadlessHost : public JobHost {
 public:
  HeadlessHost(const FileChoices& choices, int filterChoice, bool overwrite, bool showProgress,
               std::ostream& err);

  FileChoices CurrentChoices() override { return choices_; }
  int FilterChoice() override { return filterChoice_; }
  bool AskOverwrite() override;
  void SetAddition(const std::string& addition) override { choices_.Addition = addition; }

  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;

  void BatchStarted() override {}
  void BatchFinished() override;

  // One line on stderr; clears the progress line first.
  void ShowError(const std::string& message) override;

  const TProgress& Progress() const { return progress_; }

 private:
  void DrawProgress();
  void ClearProgress();

  FileChoices choices_;
  int filterChoice_;
  bool overwrite_;
  bool showProgress_;
  std::ostream& err_;
  TProgress progress_;
  bool progressShown_ = false;
};
