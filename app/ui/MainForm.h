// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TMainForm: the main window. It shows the choices and the progress, and
// forwards what arrives (drops, the command line, keys, the close box) to
// where it belongs: batches to its TBatchRunner, whose questions and
// reports it shows. Its controls keep the names the program has always
// given them (also as objectName).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "app/batch/BatchDriver.h"
#include "app/batch/Progress.h"
#include "app/jobs/WorkingState.h"
#include "app/ui/ChoiceControls.h"
#include "app/ui/ReportLine.h"

class TBatchRunner;
class TPresetBox;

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
class QRadioButton;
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
  // Files of a batch that run at once; 0: as many as there are cores.
  int Workers = 0;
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
  const TProgress& ProgressModel() const;
  // What the program's jobs keep from batch to batch (the tools found).
  const JobSetup& Setup() const { return *jobSetup_; }
  // The overwrite question's Yes, stored or given in this window.
  bool OverwriteConfirmed() const;

  // The preset box at the top (PresetBox.h).
  TPresetBox* PresetBox;
  // The controls, each frame a group box whose title stands on its line.
  // " Output ": where the outputs go and what they are called.
  QGroupBox* OutputBevel;
  QLabel* Label3;
  QLineEdit* AddtoFileEdit;
  // Where the addition goes: in front of the name, or at its end.
  QRadioButton* AddInFrontBtn;
  QRadioButton* AddAtEndBtn;
  QLabel* SaveInLabel;
  // Read-only: the output folder, or "beside the originals".
  QLineEdit* OutputFolderEdit;
  // The desktop's folder dialog, and the way back beside the originals.
  QPushButton* ChooseFolderBtn;
  QPushButton* BesideOriginalsBtn;
  QCheckBox* KeepDateBox;
  QTabWidget* PageControl;
  QWidget* Free;
  QGroupBox* ResizeGroup;
  QGroupBox* Bevel1;
  QSpinBox* SizeEdit;
  QSpinBox* BoxHeightEdit;
  QGroupBox* Bevel5;
  QComboBox* FilterBox;
  QWidget* TabSheet2;
  QGroupBox* Bevel6;
  QLabel* StaticText1;
  QComboBox* djpegBox;
  QGroupBox* Bevel7;
  QCheckBox* FastDctBox;
  QCheckBox* DontUpsampleBox;
  QCheckBox* OnePassBox;
  QGroupBox* PhotoBevel;
  QCheckBox* AutoOrientBox;
  QCheckBox* NeverEnlargeBox;
  QCheckBox* KeepProfileBox;
  QCheckBox* KeepMetadataBox;
  QCheckBox* LinearLightBox;
  // " JPEG-Quality ", its title rewritten by the quality read-out.
  QGroupBox* Bevel2;
  QSlider* JPEGQualSlider;
  QFrame* Bevel3;
  QLabel* JPGQualLabel;
  // "At most [500] KB" and the chroma subsampling, below the slider.
  QCheckBox* LimitFileSizeBox;
  QSpinBox* MaxFileSizeEdit;
  QLabel* SubsamplingLabel;
  QComboBox* SubsamplingBox;
  QProgressBar* Progress;
  // In the progress bar's place while no batch runs: what to do (drop
  // photos), or what the last batch did (BatchResultLine).
  QLabel* StatusLabel;
  QPushButton* Button1;
  // Opens the file dialog (as Ctrl+O does); the photos chosen there are
  // taken as if dropped.
  QPushButton* OpenBtn;
  // Opens the folder dialog; the folder chosen is taken as if dropped.
  QPushButton* OpenFolderBtn;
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
  void OpenBtnClick();
  void OpenFolderBtnClick();
  // The desktop's folder dialog; the folder chosen takes the outputs.
  void ChooseFolderBtnClick();
  // The outputs go beside their originals again.
  void BesideOriginalsBtnClick();
  void TimerTimer();
  // The names of a drop on the window, full paths in the order given.
  void DropFileTargetDrop(const std::vector<std::string>& names);

 protected:
  // Closing during a batch lets its files in progress end, starts no
  // further file and drops the batches that wait; then the window closes.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // The controls' tab order: the layout's, row by row.
  void SetTabOrder();
  // The size field as the "Resize to" mode needs it: one number, a box's
  // two, or a percent.
  void ShowSizeFields();
  void FormCreate();
  // The window's end: the settings file is written. Runs once, when the
  // window closes, or when it is destroyed without having closed.
  void FormDestroy();

  void ApplySettings();
  // A box beside the window listing settingsNotes_; it holds nothing up.
  void ShowSettingsNotes();
  Page ActivePage() const;
  void SetActivePage(Page page);
  // The controls' choices, over those the settings file gave that no
  // control shows.
  Choices ReadChoices() const;

  // What the batch runner asks and tells.
  bool AskOverwrite();
  void ShowProgress(const TProgress& progress);
  void ShowBusy(bool busy);
  void BatchDone(const BatchOutcome& outcome, const std::vector<TReportLine>& report);
  // Where the open dialogs start when nothing was opened yet: the pictures
  // folder, or home.
  void StartOpenFolder();
  // The end-of-batch report: each file that failed, warned or was skipped.
  void ReportBatch(const BatchOutcome& outcome, const std::vector<TReportLine>& report);
  // The status line: the last batch's result, or the hint when there is none.
  void ShowResult(const BatchOutcome& outcome);

  MainFormOptions options_;
  std::string settingsPath_;
  std::shared_ptr<JobSetup> jobSetup_ = std::make_shared<JobSetup>();
  TBatchRunner* runner_;
  QDialog* infoForm_ = nullptr;
  QButtonGroup* resizeButtons_ = nullptr;
  QButtonGroup* additionPlaceButtons_ = nullptr;
  QWidget* noPage_ = nullptr;  // blank, tab hidden: current while no page is active

  TChoiceControls controls_;
  // The choices as the settings file gave them; those without a control
  // (the pixel limit) go back to it as they came.
  Choices stored_;
  // The settings values not used as they stand, shown once the window is.
  std::vector<std::string> settingsNotes_;
  bool closeRequested_ = false;  // closed during a batch
  bool closed_ = false;          // FormDestroy has run
  QString openFolder_;           // where the file dialog opens
};
