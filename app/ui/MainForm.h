// TMainForm: the main window. Its controls keep their design names (also as
// objectName). Batches run on one worker thread; the worker reaches the
// controls only through the JobHost below, which carries every call over
// to the GUI thread.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QMainWindow>

#include "app/batch/BatchDriver.h"
#include "app/batch/Progress.h"
#include "app/batch/WorkingState.h"
#include "app/ui/ChoiceControls.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;

struct MainFormOptions {
  // Empty: "Skalora.ini" where SettingsFilePath puts it.
  std::string SettingsPath;
  // Where djpeg and cjpeg are looked for first. Empty: the executable's directory.
  std::string ToolDirectory;
  // The PATH to search next. Unset: the environment's.
  std::optional<std::string> SearchPath;
  // File names from the command line, processed once shortly after start.
  std::vector<std::string> CommandLine;
  // The per-file jobs. Unset members: the program's own.
  BatchJobs Jobs;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(MainFormOptions options = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The about window that "About ..." shows modally (not owned).
  void SetAboutWindow(QDialog* infoForm) { infoForm_ = infoForm; }

  // 0 "Resample", 1 "Fixed Ratio (much faster)", -1 when no page is active.
  int ActivePageIndex() const;
  const TProgress& ProgressModel() const { return progress_; }
  const WorkingState& State() const { return state_; }
  bool BatchRunning() const { return worker_.joinable(); }
  const std::string& SettingsPath() const { return settingsPath_; }

  // Controls, named as in the design.
  QFrame* Bevel4;
  QLabel* Label8;
  QLabel* Label3;
  QLineEdit* AddtoFileEdit;
  QTabWidget* PageControl;
  QWidget* Free;
  QGroupBox* ResizeGroup;
  QFrame* Bevel1;
  QLabel* Label1;
  QSpinBox* SizeEdit;
  QFrame* Bevel5;
  QLabel* Label2;
  QComboBox* FilterBox;
  QWidget* TabSheet2;
  QFrame* Bevel6;
  QLabel* Label5;
  QLabel* StaticText1;
  QComboBox* djpegBox;
  QFrame* Bevel7;
  QLabel* StaticText2;
  QCheckBox* FastDctBox;
  QCheckBox* DontUpsampleBox;
  QCheckBox* OnePassBox;
  QFrame* Bevel2;
  QLabel* Label4;
  QSlider* JPEGQualSlider;
  QFrame* Bevel3;
  QLabel* JPGQualLabel;
  QProgressBar* Progress;
  QPushButton* Button1;
  QPushButton* QuitBtn;
  QTimer* Timer;

 signals:
  // A batch has ended (or was refused before it started) and its report,
  // if any, has been shown.
  void BatchCompleted();

 public slots:
  void JPEGQualSliderChange(int position);
  void Button1Click();
  void QuitBtnClick();
  void TimerTimer();
  // The names of a drop on the window, full paths in the order given.
  void DropFileTargetDrop(const std::vector<std::string>& names);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class WorkerHost;

  void CreateControls();
  void FormCreate();
  void FormDestroy();

  void ApplySettings();
  Page ActivePage() const;
  void SetActivePage(Page page);
  // The controls' choices, over those the settings file gave that no
  // control shows.
  Choices ReadChoices() const;

  // Progress operations, shown on the bar.
  void SetProgressMaximum(int maximum);
  void SetProgressPosition(int position);
  void StepProgress();
  void ShowProgress();

  // Starts a batch on the worker, or queues it behind the running one; an
  // addition that AdditionRefusal refuses stops it with a message first.
  void StartBatch(std::vector<std::string> names);
  void BatchDone(const BatchOutcome& outcome);
  void StartNextPendingBatch();
  // The end-of-batch report: failures, then files written with warnings.
  void ReportBatch(const BatchOutcome& outcome);

  MainFormOptions options_;
  std::string settingsPath_;
  WorkingState state_;
  TProgress progress_;
  QDialog* infoForm_ = nullptr;
  QButtonGroup* resizeButtons_ = nullptr;
  QWidget* noPage_ = nullptr;  // blank, tab hidden: current while no page is active

  TChoiceControls controls_;
  // The choices as the settings file gave them; those without a control
  // (the pixel limit) go back to it as they came.
  Choices stored_;
  // Files of the running batch written with warnings, for its report.
  std::vector<FileFailure> batchWarnings_;

  std::unique_ptr<WorkerHost> host_;
  std::thread worker_;
  std::deque<std::vector<std::string>> pendingBatches_;
  bool closeRequested_ = false;
  bool destroyed_ = false;
};
