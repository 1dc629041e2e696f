// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/PresetRunWindow.h"

#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/batch/ProgressCounts.h"
#include "app/batch/WorkerCount.h"
#include "app/cli/HeadlessOptions.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/WorkingState.h"
#include "app/program/ExecutableLocation.h"
#include "app/settings/Settings.h"
#include "app/ui/BatchReport.h"
#include "app/ui/BatchResultLine.h"
#include "app/ui/BatchRunner.h"
#include "app/ui/ChoiceControls.h"
#include "app/ui/FolderNotification.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// Runs one batch with a preset's choices in a small window and turns the way it ended into an exit
// code. RunPresetWindow parses the arguments, shows the window and runs the event loop; Start
// hands the names to the runner, whose signals drive ShowProgress and then Finish. Finish either
// lets the window close by itself or leaves the report up. Done ends the event loop, and it waits
// until the window is closed and no notification is pending, which closeRequested_ and notifying_
// keep track of.
const QString kTitle = QStringLiteral("Skalora - Resize");

// Wide enough for "12 written — in /home/me/Pictures/Holiday" most of the time.
constexpr int kWindowWidthInCharacters = 72;

}  // namespace

// The body reads options_, not the parameter, which has been moved from by then.
TPresetRunWindow::TPresetRunWindow(PresetRunOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), jobSetup_(std::make_shared<JobSetup>()) {
  setObjectName(QStringLiteral("PresetRunWindow"));
  setWindowTitle(tr("%1 — Skalora - Resize").arg(QString::fromStdString(options_.PresetName)));

  // getenv gives null when PATH is unset; an empty search path stands in for it.
  const char* searchPath = std::getenv("PATH");
  const ToolPaths tools = FindTools(ExecutableDirectory(), searchPath != nullptr ? searchPath : "");
  jobSetup_->DjpegPath = tools.DjpegPath;
  jobSetup_->CjpegPath = tools.CjpegPath;
  BatchJobs jobs = DefaultBatchJobs(jobSetup_);
  // Each job is replaced by itself, so a caller can set StartBatch and keep the program's own
  // NewWorker.
  if (options_.Jobs.StartBatch) jobs.StartBatch = options_.Jobs.StartBatch;
  if (options_.Jobs.NewWorker) jobs.NewWorker = options_.Jobs.NewWorker;
  // The preset's choices for every file; an empty addition beside the
  // originals never replaces them here: No, so "_" goes in front.
  runner_ = new TBatchRunner(
      std::move(jobs), options_.Workers > 0 ? options_.Workers : DefaultWorkerCount(),
      {[this] { return options_.Choices; }, [](const std::vector<std::string>&) { return false; }}, this);
  connect(runner_, &TBatchRunner::ProgressChanged, this, &TPresetRunWindow::ShowProgress);
  connect(runner_, &TBatchRunner::BatchEnded, this, &TPresetRunWindow::Finish);

  TitleLabel = new QLabel(tr("Resizing with “%1”").arg(QString::fromStdString(options_.PresetName)));
  TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  Bar = new QProgressBar;
  Bar->setObjectName(QStringLiteral("Bar"));
  Bar->setTextVisible(false);
  CountsLabel = new QLabel;
  CountsLabel->setObjectName(QStringLiteral("CountsLabel"));
  CountsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ReportList = new QPlainTextEdit;
  ReportList->setObjectName(QStringLiteral("ReportList"));
  ReportList->setReadOnly(true);
  ReportList->setLineWrapMode(QPlainTextEdit::NoWrap);
  ReportList->setVisible(false);
  StopBtn = new QPushButton(tr("Stop"));
  StopBtn->setObjectName(QStringLiteral("StopBtn"));
  OpenFolderBtn = new QPushButton(tr("Open folder"));
  OpenFolderBtn->setObjectName(QStringLiteral("OpenFolderBtn"));
  OpenFolderBtn->setVisible(false);
  CloseBtn = new QPushButton(tr("Close"));
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  CloseBtn->setVisible(false);
  // Files in progress still end normally; the disabled button shows that the stop was taken.
  connect(StopBtn, &QPushButton::clicked, this, [this] {
    runner_->StopAfterFilesInProgress();
    StopBtn->setEnabled(false);
  });
  connect(OpenFolderBtn, &QPushButton::clicked, this, &TPresetRunWindow::OpenFolder);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OpenFolderBtn);
  buttons->addWidget(StopBtn);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TitleLabel);
  layout->addWidget(Bar);
  layout->addWidget(CountsLabel);
  layout->addWidget(ReportList, 1);
  layout->addLayout(buttons);
  setMinimumWidth(fontMetrics().averageCharWidth() * kWindowWidthInCharacters);
  ShowProgress();
}

// The runner is a child object, which QObject's destructor deletes only after options_ is gone,
// while the runner's callback reads options_. Stopping here ends the work while the members still
// exist.
TPresetRunWindow::~TPresetRunWindow() { runner_->StopAndWait(); }

void TPresetRunWindow::Start() {
  if (started_) return;
  started_ = true;
  runner_->Start(options_.Names);
}

void TPresetRunWindow::ShowProgress() {
  // The batch's end sets the bar back to 0; the window shows it full.
  if (finished_) return;
  const TProgress& progress = runner_->Progress();
  // A range of 0 to 0 would turn the bar into a moving busy indicator, so an empty batch gets 0 to
  // 1.
  Bar->setRange(0, std::max(progress.Maximum(), 1));
  Bar->setValue(progress.Position());
  CountsLabel->setText(QString::fromStdString(FilesDoneText(progress)) +
                       QStringLiteral(" — %1%").arg(PercentDone(progress)));
}

void TPresetRunWindow::Finish(const BatchOutcome& outcome, const std::vector<TReportLine>& report) {
  folders_ = outcome.Folders;
  finished_ = true;
  Bar->setValue(Bar->maximum());
  // Processed > 0 matters: with no file processed there may be no failure and no report line
  // either, yet nothing was written, so the exit code has to be 1.
  const bool clean = outcome.Failures.empty() && report.empty() && !outcome.Interrupted && outcome.Processed > 0;
  StopBtn->setVisible(false);
  OpenFolderBtn->setVisible(!folders_.empty());
  // Comes before any close below, so that RunPresetWindow has stored the result when Done ends its
  // event loop.
  emit BatchEnded(clean);
  if (clean) {
    // The label's own width is passed for its line; the notification's text gets 1 << 20, that is
    // 1048576 pixels, so width hardly limits it.
    CountsLabel->setText(
        BatchResultLine(outcome, CountsLabel->fontMetrics(), CountsLabel->contentsRect().width()));
    // Where the outputs are, after the window has gone: the desktop's
    // notification, whose action opens the folder.
    const QString full = BatchResultLine(outcome, CountsLabel->fontMetrics(), 1 << 20);
    if (options_.Notify && !folders_.empty()) {
      auto* notification = new TFolderNotification(this);
      // Set and connected before Show, so that even an immediate Done is noticed. If the window
      // closes first, closeEvent holds Done back and the lambda emits it; if the notification ends
      // first, the window is still visible and closeEvent emits it later.
      notifying_ = true;
      connect(notification, &TFolderNotification::Done, this, [this] {
        notifying_ = false;
        if (isHidden()) emit Done();
      });
      notification->Show(QString::fromStdString(options_.PresetName), full,
                         FileNameText(folders_.front()));
    }
    // With this window as context, the timer does nothing once the window is destroyed.
    QTimer::singleShot(options_.CloseDelayMs, this, &QWidget::close);
    return;
  }
  // Failures, warnings, skipped names, a stop, or nothing to resize: the
  // report stays until the user closes the window.
  QString counts = BatchReportCounts(outcome, report);
  if (outcome.Interrupted) counts = tr("Stopped: %1").arg(counts);
  const QString folders = BatchResultFolders(outcome);
  if (!folders.isEmpty()) counts += QStringLiteral("\n") + tr("Written in: %1").arg(folders);
  CountsLabel->setText(counts);
  // The report's groups, each name from the folder they share.
  QString text = BatchReportText(report, true);
  // Without a folder or without report text no heading is added, so an empty report stays empty
  // and its list stays hidden.
  if (const std::string folder = BatchReportFolder(report); !folder.empty() && !text.isEmpty())
    text = TBatchReport::tr("In %1").arg(FileNameText(PrintableText(folder))) + QStringLiteral("\n") + text;
  // Failures without a file name follow the report's groups. The line break is added only after
  // existing text, so a lone message does not start with a blank line.
  for (const FileFailure& failure : outcome.Failures)
    if (failure.FileName.empty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                                          QString::fromStdString(PrintableText(failure.Message));
  ReportList->setPlainText(text);
  ReportList->setVisible(!text.isEmpty());
  CloseBtn->setVisible(true);
  CloseBtn->setDefault(true);
  CloseBtn->setFocus();
  // closeEvent turned down a close while files were in progress; it is repeated here. The clean
  // branch needs no such step, as its timer closes the window.
  if (closeRequested_) close();
}

// With several output folders only the first is opened.
void TPresetRunWindow::OpenFolder() {
  if (!folders_.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(FileNameText(folders_.front())));
}

// A close during the batch is refused but remembered in closeRequested_, and the runner is told to
// stop; Finish then closes the window.
void TPresetRunWindow::closeEvent(QCloseEvent* event) {
  if (runner_->Busy()) {
    closeRequested_ = true;
    runner_->StopAfterFilesInProgress();
    event->ignore();
    return;
  }
  event->accept();
  // Queued, so that Done is emitted after this close event has been handled and not from within
  // it.
  if (!notifying_) QTimer::singleShot(0, this, &TPresetRunWindow::Done);
}

// Needs an existing QApplication, since it shows windows and runs the event loop itself.
int RunPresetWindow(const std::vector<std::string>& arguments, const std::string& settingsPath) {
  // The settings file gives only what no preset carries (the limits); it is
  // read, never written.
  Choices stored = ReadSettings(settingsPath);
  // Dropped before parsing, so that an overwrite choice kept in the settings file cannot reach
  // this run through `stored`.
  stored.Overwrite = false;
  HeadlessRequest request;
  try {
    request = ParseHeadlessArguments(arguments, stored, AllPresets(ReadUserPresets(settingsPath)));
    // The parser accepts these options, but they have no use in this window. Throwing the parser's
    // own exception sends them the same way as a usage error: stderr, message box, exit code 2.
    if (request.Help || request.Version || request.ListPresets || !request.FilesFrom.empty())
      throw EHeadlessUsage(Message(MessageId::PresetRunOptionsOnly));
  } catch (const EHeadlessUsage& error) {
    std::cerr << "skalora-resize: " << PrintableText(error.what()) << '\n';
    QMessageBox::critical(nullptr, kTitle, QString::fromStdString(PrintableText(error.what())));
    return 2;
  }
  PresetRunOptions options;
  options.Choices = request.Choices;
  options.PresetName = request.PresetName;
  options.Names = request.Files;
  options.Workers = request.Jobs;
  // The window stays until its notification is done with.
  QApplication::setQuitOnLastWindowClosed(false);
  TPresetRunWindow window(std::move(options));
  // Stays false until BatchEnded says otherwise, so a window closed before its batch has run gives
  // exit code 1.
  bool clean = false;
  QObject::connect(&window, &TPresetRunWindow::BatchEnded, [&clean](bool wasClean) { clean = wasClean; });
  QObject::connect(&window, &TPresetRunWindow::Done, qApp, &QCoreApplication::quit);
  window.show();
  // Queued, so that the batch starts inside the event loop: a quit() that came before exec() would
  // have no effect.
  QTimer::singleShot(0, &window, &TPresetRunWindow::Start);
  QApplication::exec();
  return clean ? 0 : 1;
}
