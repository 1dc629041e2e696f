// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TMainForm: the main window. It shows the choices and the progress, and
// forwards what arrives (drops, the command line, keys, the close box) to
// where it belongs: batches to its TBatchRunner, whose questions and
// reports it shows. It is built frame by frame, top to bottom; its controls
// are its own, each with an objectName by which tests and style sheets
// find it.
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
#include "app/ui/FixedLayout.h"
#include "app/ui/ReportLine.h"

class TBatchRunner;
class TPresetBox;

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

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

  // Photos that wait in the preset box for the user's "Resize" (a file
  // manager's "Resize photos with ...").
  void HoldPhotos(std::vector<std::string> names);
  // The names of a drop or a dialog, full paths in the order given: a batch.
  void TakeDroppedNames(const std::vector<std::string>& names);

 signals:
  // A batch has ended (or was refused before it started) and its report,
  // if any, has been shown.
  void BatchCompleted();

 protected:
  // Closing during a batch asks whether to stop it and quit: Yes lets its
  // files in progress end, starts no further file and drops the batches
  // that wait; then the window closes.
  void closeEvent(QCloseEvent* event) override;
  // The first show gives the window its size (SizeTheWindow).
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window, frame by frame, top to bottom; each function makes its
  // frame's controls and lays them out.
  void MakeWindow();
  QWidget* MakePresetBox();
  QWidget* MakeOutputFrame();
  QWidget* MakePages();
  QWidget* MakeResamplePage();
  QWidget* MakeFixedRatioPage();
  QWidget* MakePhotoFrame();
  QWidget* MakeQualityFrame();
  QLayout* MakeStatusRow();
  QLayout* MakeButtonRow();
  // The controls that are not bound where they are made, bound to their
  // choices.
  void BindChoices();
  // The controls' tab order: the layout's, row by row.
  void SetTabOrder();

  // The building blocks of the frames.
  QGroupBox* MakeFrame(const char* name, const QString& title);
  // Its title, and its name (the title without its blanks).
  static void SetFrameTitle(QGroupBox* frame, const QString& title);
  // A frame's own layout, its content clear of the line and the title.
  template <typename L>
  L* LayOutFrame(L* layout, QWidget* frame);
  // A check box with its row's text and tooltip, bound to its choice.
  QCheckBox* MakeCheckBox(const char* name, bool Choices::*field);
  // Radio buttons for a list's items, in a group bound to its choice.
  template <typename E>
  std::vector<QRadioButton*> MakeRadioButtons(QButtonGroup*& group, E Choices::*field);
  // Layout pixels (TFixedLayout) on the screen.
  int Scaled(int pixels) const { return scale_.Scaled(pixels); }
  // Every field named by its label, the mnemonics given.
  void NameTheFields();
  // The window's first size: all of it where the screen has room, else as
  // much as the screen holds (the frames scroll); resizable within bounds.
  void SizeTheWindow();

  // Every enabled and visible state, from the choices the controls hold and
  // whether a batch runs: the one place that decides them.
  void UpdateControls();

  // The window's start and end.
  void ApplySettings();
  // The settings file is written. Runs once, when the window closes, or
  // when it is destroyed without having closed.
  void WriteSettingsOnce();
  // Hides the "Fixed Ratio" page where djpeg or cjpeg is missing.
  void FindTheTools();
  // The names of the command line, once the event loop runs (also when
  // there are none), and the box of the settings not used.
  void StartCommandLineBatch();
  // A box beside the window listing settingsNotes_; it holds nothing up.
  void ShowSettingsNotes();

  Page ActivePage() const;
  void SetActivePage(Page page);
  // The controls' choices, over those the settings file gave that no
  // control shows.
  Choices ReadChoices() const;

  // What the buttons do.
  void ShowQualityBand(int quality);
  void ShowAbout();
  void ChoosePhotos();
  void ChooseFolderOfPhotos();
  void ChooseOutputFolder();
  void WriteBesideOriginals();
  // A folder typed or pasted into "Save in", as the system spells it: a
  // file URL as its path, "~" as home, a relative one from the current
  // folder (as --output-dir takes it). Whether it can be made is checked
  // when a batch starts.
  void TakeTypedOutputFolder();
  // The stored Yes to the overwrite question is taken back.
  void AskAgainBeforeOverwriting();
  void OpenOutputFolder();
  // The batch ends after the files in hand; the waiting ones are dropped.
  void StopBatch();
  // Where the open dialogs start when nothing was opened yet: the pictures
  // folder, or home.
  void StartOpenFolder();

  // What the batch runner asks and tells.
  bool AskOverwrite(const std::vector<std::string>& names);
  // The batch's question about files in the way of its outputs.
  bool AskReplaceExisting(const std::string& question);
  void ShowProgress(const TProgress& progress);
  void ShowBusy(bool busy);
  void ShowBatchEnd(const BatchOutcome& outcome, const std::vector<TReportLine>& report);
  // The end-of-batch report: each file that failed, warned or was skipped.
  void ReportBatch(const BatchOutcome& outcome, const std::vector<TReportLine>& report);
  // "Stop and quit?" for a close during a batch: true for Yes.
  bool AskStopAndQuit();
  // The status line: the results of the last batch and of those queued
  // behind it, or the hint when there is none.
  void ShowResults();

  MainFormOptions options_;
  std::string settingsPath_;
  std::shared_ptr<JobSetup> jobSetup_ = std::make_shared<JobSetup>();
  TBatchRunner* runner_;
  QDialog* infoForm_ = nullptr;
  // Margins and spacings grow with the desktop's font.
  TFixedLayout scale_;

  // The presets, above the frames (PresetBox.h).
  TPresetBox* presetBox_ = nullptr;

  // " Output ": the addition and where it goes, the folder, the date.
  QGroupBox* outputFrame_ = nullptr;
  QLabel* additionLabel_ = nullptr;
  QLineEdit* additionEdit_ = nullptr;
  QButtonGroup* additionPlaceButtons_ = nullptr;
  QRadioButton* additionInFrontButton_ = nullptr;
  QRadioButton* additionAtEndButton_ = nullptr;
  QLabel* saveInLabel_ = nullptr;
  // The output folder, or empty: "beside the originals".
  QLineEdit* outputFolderEdit_ = nullptr;
  QPushButton* chooseOutputFolderButton_ = nullptr;
  QPushButton* besideOriginalsButton_ = nullptr;
  QCheckBox* keepDateBox_ = nullptr;
  // While the overwrite question's Yes is stored: a line saying so, and
  // the way to take it back.
  QLabel* overwriteLabel_ = nullptr;
  QPushButton* askAgainButton_ = nullptr;

  // The pages, and their frames.
  QTabWidget* pages_ = nullptr;
  QWidget* resamplePage_ = nullptr;
  QGroupBox* resizeToFrame_ = nullptr;
  QButtonGroup* resizeToButtons_ = nullptr;
  // The mode's own number: pixels, the box's width (and below it its
  // height), or the percent, one at a time in one place.
  QGroupBox* sizeFrame_ = nullptr;
  QStackedWidget* sizeNumbers_ = nullptr;
  QSpinBox* sizeEdit_ = nullptr;
  QSpinBox* boxWidthEdit_ = nullptr;
  QSpinBox* boxHeightEdit_ = nullptr;
  QSpinBox* percentEdit_ = nullptr;
  QGroupBox* filterFrame_ = nullptr;
  QComboBox* filterBox_ = nullptr;
  QWidget* fixedRatioPage_ = nullptr;
  QGroupBox* scaleFrame_ = nullptr;
  QLabel* scaleLabel_ = nullptr;
  QComboBox* scaleBox_ = nullptr;
  QGroupBox* speedFrame_ = nullptr;
  QCheckBox* fastDctBox_ = nullptr;
  QCheckBox* dontUpsampleBox_ = nullptr;
  QCheckBox* onePassBox_ = nullptr;
  QWidget* noPage_ = nullptr;  // blank, tab hidden: current while no page is active

  // " Photo ": what a photo carries beside its pixels, for both pages.
  QGroupBox* photoFrame_ = nullptr;
  QCheckBox* autoOrientBox_ = nullptr;
  QCheckBox* neverEnlargeBox_ = nullptr;
  QCheckBox* keepProfileBox_ = nullptr;
  QLabel* keepMetadataLabel_ = nullptr;
  QComboBox* keepMetadataBox_ = nullptr;  // "strip all", "keep all but the location", "keep all"
  QCheckBox* linearLightBox_ = nullptr;

  // " JPEG-Quality ", its title rewritten by the band of the quality; the
  // slider and the number move together.
  QGroupBox* qualityFrame_ = nullptr;
  QSlider* qualitySlider_ = nullptr;
  QSpinBox* qualityEdit_ = nullptr;
  // "At most [500] KB" and the chroma subsampling, below the slider.
  QCheckBox* limitFileSizeBox_ = nullptr;
  QSpinBox* maxFileSizeEdit_ = nullptr;
  QLabel* subsamplingLabel_ = nullptr;
  QComboBox* subsamplingBox_ = nullptr;

  // The bar while a batch runs; in its place otherwise what to do (drop
  // photos), or what the last batch did (BatchResultLine).
  QProgressBar* progressBar_ = nullptr;
  QLabel* resultLine_ = nullptr;
  QPushButton* openOutputFolderButton_ = nullptr;
  QScrollArea* frames_ = nullptr;

  QPushButton* aboutButton_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QPushButton* openFolderButton_ = nullptr;
  QPushButton* quitButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;  // in Quit's place during a batch

  TChoiceControls controls_;
  // The choices as the settings file gave them; those without a control
  // (the pixel limit) go back to it as they came.
  Choices stored_;
  // The settings values not used as they stand, shown once the window is.
  std::vector<std::string> settingsNotes_;
  bool closeRequested_ = false;  // closed during a batch
  bool closed_ = false;          // the settings file has been written
  bool busy_ = false;            // a batch runs
  bool sized_ = false;           // SizeTheWindow has run
  bool stopRequested_ = false;   // Stop was pressed during this batch
  // The results the status line shows: the last batch's, after those it
  // was queued behind; `resultsGoOn_`: a queued batch follows and adds its own.
  struct TShownResult {
    BatchOutcome Outcome;
    long PhotosToResize = -1;  // for a stopped batch; -1 for one that ran to its end
  };
  std::vector<TShownResult> results_;
  bool resultsGoOn_ = false;
  QString openFolder_;           // where the file dialog opens
};
