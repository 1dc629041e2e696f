// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TPresetRunWindow: what a file manager's "Resize photos" action opens
// (`skalora-resize --preset NAME -- FILE...`): a small window with the
// bar, the counts and Stop, instead of the main window. Its choices are
// the preset's, never the main window's last ones, and it never writes the
// settings file. When every photo was written it closes by itself after a
// moment (kCloseDelayMs) and the desktop's notification says where the
// outputs are; with a failure, a warning, a skipped name or a stop it
// stays open with the report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "app/batch/BatchDriver.h"
#include "app/batch/BatchJobs.h"
#include "app/choices/Choices.h"
#include "app/jobs/WorkingState.h"
#include "app/ui/ReportLine.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TBatchRunner;

// How long the window stays after a batch that wrote every photo.
inline constexpr int kCloseDelayMs = 1500;

struct PresetRunOptions {
  // The run's choices: the preset's, over the settings file's limits.
  ::Choices Choices;
  // The preset's name as the window's title shows it.
  std::string PresetName;
  std::vector<std::string> Names;
  // The per-file jobs. Unset members: the program's own.
  BatchJobs Jobs;
  // Files of the batch that run at once; 0: as many as there are cores.
  int Workers = 0;
  int CloseDelayMs = kCloseDelayMs;
  // Whether the desktop's notification is shown after a clean batch.
  bool Notify = true;
};

class TPresetRunWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TPresetRunWindow(PresetRunOptions options, QWidget* parent = nullptr);
  ~TPresetRunWindow() override;

  // Starts the batch (once).
  void Start();

  QLabel* TitleLabel;
  QProgressBar* Bar;
  // The counts while the batch runs, what became of the files after it.
  QLabel* CountsLabel;
  QPlainTextEdit* ReportList;
  QPushButton* StopBtn;
  QPushButton* OpenFolderBtn;
  QPushButton* CloseBtn;

 signals:
  // The batch has ended: `clean` when every photo was written, without a
  // warning, a skipped name or a stop.
  void BatchEnded(bool clean);
  // The window is done: closed, and its notification no longer waits for
  // its action.
  void Done();

 protected:
  // Closing during the batch lets its files in progress end first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowProgress();
  void Finish(const BatchOutcome& outcome, const std::vector<TReportLine>& report);
  void OpenFolder();

  PresetRunOptions options_;
  std::shared_ptr<JobSetup> jobSetup_;
  TBatchRunner* runner_;
  std::vector<std::string> folders_;
  bool started_ = false;
  bool finished_ = false;
  bool closeRequested_ = false;
  bool notifying_ = false;
};

// The window program's entry for a command line starting with --preset:
// the run's choices from the preset (and the options after it), the
// settings file only read. Returns the exit code: 0 when every photo was
// written, 1 when one was not, 2 on a usage error (said on stderr and in a
// message box).
int RunPresetWindow(const std::vector<std::string>& arguments, const std::string& settingsPath);
