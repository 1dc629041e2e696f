#include "app/ui/MainForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/batch/WorkerCount.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/DefaultJobs.h"
#include "app/program/ExecutableLocation.h"
#include "app/settings/Settings.h"
#include "app/ui/BatchResultLine.h"
#include "app/ui/BatchRunner.h"
#include "app/ui/FixedLayout.h"

namespace {

const QString kTitle = QStringLiteral("Skalora - Resize");
const QString kDropHint = QStringLiteral("Drop JPEG photos here");

// The client area, in layout pixels (TFixedLayout).
constexpr int kClientWidth = 241;
constexpr int kClientHeight = 455;
// How far the " Photo " frame moves everything below the pages down.
constexpr int kPhotoFrame = 104;

// The window texts of a list's items.
template <typename E>
QStringList ItemTexts(E Choices::*field) {
  QStringList texts;
  for (const ChoiceItem& item : ChoiceRowOf(field).Items) texts.append(QLatin1String(item.Text));
  return texts;
}

QString PageCaption(Page page) { return QLatin1String(ChosenItem(&Choices::ActivePage, page)->Text); }

QString QualityBand(int position) {
  if (position <= 10) return QStringLiteral(" JPEG-Quality: worst ");
  if (position <= 30) return QStringLiteral(" JPEG-Quality: bad ");
  if (position <= 40) return QStringLiteral(" JPEG-Quality: nearly usable ");
  if (position <= 50) return QStringLiteral(" JPEG-Quality: usable ");
  if (position <= 70) return QStringLiteral(" JPEG-Quality: good ");
  if (position <= 94) return QStringLiteral(" JPEG-Quality: best ");
  return QStringLiteral(" JPEG-Quality: insane ");
}

}  // namespace

TMainForm::TMainForm(MainFormOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
  BatchJobs jobs = DefaultBatchJobs();
  if (options_.Jobs.PrepareResampleBatch) jobs.PrepareResampleBatch = options_.Jobs.PrepareResampleBatch;
  if (options_.Jobs.ResampleFile) jobs.ResampleFile = options_.Jobs.ResampleFile;
  if (options_.Jobs.ConvertWithTools) jobs.ConvertWithTools = options_.Jobs.ConvertWithTools;
  if (options_.Jobs.SettleAddition) jobs.SettleAddition = options_.Jobs.SettleAddition;
  runner_ = new TBatchRunner(std::move(jobs), options_.Workers > 0 ? options_.Workers : DefaultWorkerCount(), this);
  connect(runner_, &TBatchRunner::ChoicesWanted, this, [this](Choices& choices) { choices = ReadChoices(); });
  connect(runner_, &TBatchRunner::OverwriteAsked, this, &TMainForm::AskOverwrite);
  connect(runner_, &TBatchRunner::AdditionReplaced, this,
          [this](const std::string& addition) { AddtoFileEdit->setText(FileNameText(addition)); });
  connect(runner_, &TBatchRunner::ProgressChanged, this, &TMainForm::ShowProgress);
  connect(runner_, &TBatchRunner::BusyChanged, this, &TMainForm::ShowBusy);
  connect(runner_, &TBatchRunner::BatchFinished, this, &TMainForm::BatchDone);

  const std::string exeDir = ExecutableDirectory();
  settingsPath_ = options_.SettingsPath.empty() ? SettingsFilePath(exeDir) : options_.SettingsPath;
  if (options_.ToolDirectory.empty()) options_.ToolDirectory = exeDir;
  if (!options_.SearchPath) {
    const char* path = std::getenv("PATH");
    options_.SearchPath = path != nullptr ? path : "";
  }

  CreateControls();
  FormCreate();
}

TMainForm::~TMainForm() {
  // A window that ends without having closed (the program ends while it
  // is open) stops its batch after the file in hand, and ends as closing
  // would have ended it.
  runner_->StopAndWait();
  if (!closed_) FormDestroy();
  qApp->removeEventFilter(this);
}

void TMainForm::CreateControls() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(kTitle);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // The longest check box texts, with their boxes, set the room the others
  // get: the longest of the pages, the longest and the right one of the
  // " Photo " frame.
  TFixedLayout layout(font());
  layout.FitText(font(), QLatin1String(ChoiceRowOf(&Choices::DontUpsample).Text), 183, 24);
  layout.FitText(font(), QLatin1String(ChoiceRowOf(&Choices::KeepMetadata).Text), 209, 24);
  layout.FitText(font(), QLatin1String(ChoiceRowOf(&Choices::NeverEnlarge).Text), 113, 24);
  auto s = [&layout](int v) { return layout.Scaled(v); };
  auto place = [&layout](QWidget* w, int x, int y, int width, int height) { layout.Place(w, x, y, width, height); };

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);

  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  // An etched frame whose title is a label laid over its top edge.
  auto frame = [&](QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* bevel = named(new QFrame(parent), name);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    place(bevel, x, y, w, h);
    return bevel;
  };
  auto label = [&](QWidget* parent, const char* name, const QString& text, int x, int y, bool overFrame) {
    auto* l = named(new QLabel(text, parent), name);
    l->move(s(x), s(y));
    l->adjustSize();
    if (overFrame) {
      // Hides the frame's line behind the title.
      l->setAutoFillBackground(true);
      l->raise();
    }
    return l;
  };

  Bevel4 = frame(client, "Bevel4", 8, 8, 225, 38);
  Label8 = label(client, "Label8", QStringLiteral(" Filename "), 16, 2, true);
  Label3 = label(client, "Label3", QStringLiteral("Add to Filename:"), 20, 20, false);
  AddtoFileEdit = named(new QLineEdit(QStringLiteral("# "), client), "AddtoFileEdit");
  place(AddtoFileEdit, 112, 16, 113, 23);
  // A line edit takes dropped files as text; here they are for the window.
  AddtoFileEdit->setAcceptDrops(false);

  PageControl = named(new QTabWidget(client), "PageControl");
  place(PageControl, 8, 56, 225, 169);

  Free = named(new QWidget, "Free");
  // Pages in the window's colour, like the titles laid over their frames.
  Free->setAutoFillBackground(true);
  ResizeGroup = named(new QGroupBox(QStringLiteral(" Resize to "), Free), "ResizeGroup");
  place(ResizeGroup, 8, 1, 97, 72);
  // Drawn like the other frames: an etched line with the title on it.
  ResizeGroup->setStyleSheet(QStringLiteral(
      "QGroupBox#ResizeGroup { border: 2px groove palette(mid); margin-top: 0.6em; }"
      "QGroupBox#ResizeGroup::title { subcontrol-origin: margin; left: %1px; padding: 0px;"
      " background-color: palette(window); }").arg(s(6)));
  auto* groupLayout = new QVBoxLayout(ResizeGroup);
  groupLayout->setContentsMargins(s(6), s(4), s(4), s(2));
  groupLayout->setSpacing(0);
  resizeButtons_ = new QButtonGroup(this);
  int id = 0;
  for (const ChoiceItem& item : ChoiceRowOf(&Choices::ResizeTo).Items) {
    auto* button = new QRadioButton(QLatin1String(item.Text), ResizeGroup);
    groupLayout->addWidget(button);
    resizeButtons_->addButton(button, id++);
  }
  Bevel1 = frame(Free, "Bevel1", 112, 6, 97, 67);
  Label1 = label(Free, "Label1", QStringLiteral(" Pixels "), 120, 0, true);
  SizeEdit = named(new QSpinBox(Free), "SizeEdit");
  SizeEdit->setRange(ChoiceRowOf(&Choices::Size).Min, ChoiceRowOf(&Choices::Size).Max);
  SizeEdit->setSingleStep(100);
  place(SizeEdit, 120, 28, 81, 22);
  Bevel5 = frame(Free, "Bevel5", 8, 84, 201, 49);
  Label2 = label(Free, "Label2", QStringLiteral(" Filter "), 16, 78, true);
  FilterBox = named(new QComboBox(Free), "FilterBox");
  FilterBox->addItems(ItemTexts(&Choices::Filter));
  place(FilterBox, 24, 98, 169, 22);
  PageControl->addTab(Free, PageCaption(Page::Resample));

  TabSheet2 = named(new QWidget, "TabSheet2");
  TabSheet2->setAutoFillBackground(true);
  Bevel6 = frame(TabSheet2, "Bevel6", 8, 6, 201, 43);
  Label5 = label(TabSheet2, "Label5", QStringLiteral(" Using IJG library "), 16, 0, true);
  StaticText1 = label(TabSheet2, "StaticText1", QStringLiteral("Scale Ratio"), 16, 24, false);
  djpegBox = named(new QComboBox(TabSheet2), "djpegBox");
  djpegBox->addItems(ItemTexts(&Choices::Scale));
  place(djpegBox, 88, 20, 109, 22);
  Bevel7 = frame(TabSheet2, "Bevel7", 8, 60, 201, 75);
  StaticText2 = label(TabSheet2, "StaticText2", QStringLiteral(" Options for even more speed"), 16, 54, true);
  // A check box with its row's text and tooltip, bound to its choice.
  auto check = [&](QWidget* parent, const char* name, bool Choices::*field, int x, int y, int width) {
    const ChoiceRow& row = ChoiceRowOf(field);
    auto* box = named(new QCheckBox(QLatin1String(row.Text), parent), name);
    if (row.ToolTip != nullptr) box->setToolTip(QLatin1String(row.ToolTip));
    place(box, x, y, width, 19);
    controls_.Bind(box, field);
    return box;
  };
  FastDctBox = check(TabSheet2, "FastDctBox", &Choices::FastDct, 16, 71, 189);
  DontUpsampleBox = check(TabSheet2, "DontUpsampleBox", &Choices::DontUpsample, 16, 91, 189);
  OnePassBox = check(TabSheet2, "OnePassBox", &Choices::OnePass, 16, 111, 189);
  PageControl->addTab(TabSheet2, PageCaption(Page::FixedRatio));

  // While no page is active (a hand-edited settings file), a blank page
  // without a tab stands in.
  noPage_ = new QWidget;
  PageControl->addTab(noPage_, QString());
  PageControl->setTabVisible(2, false);

  // What a photo carries beside its pixels, for both pages: between the
  // pages and the quality.
  PhotoBevel = frame(client, "PhotoBevel", 8, 236, 225, 93);
  PhotoLabel = label(client, "PhotoLabel", QStringLiteral(" Photo "), 16, 230, true);
  AutoOrientBox = check(client, "AutoOrientBox", &Choices::AutoOrient, 16, 248, 88);
  NeverEnlargeBox = check(client, "NeverEnlargeBox", &Choices::NeverEnlarge, 112, 248, 113);
  KeepProfileBox = check(client, "KeepProfileBox", &Choices::KeepProfile, 16, 268, 209);
  KeepMetadataBox = check(client, "KeepMetadataBox", &Choices::KeepMetadata, 16, 288, 209);
  LinearLightBox = check(client, "LinearLightBox", &Choices::LinearLight, 16, 308, 209);

  constexpr int d = kPhotoFrame;
  Bevel2 = frame(client, "Bevel2", 8, 240 + d, 225, 57);
  Label4 = label(client, "Label4", QStringLiteral(" JPEG-Quality "), 16, 234 + d, true);
  JPEGQualSlider = named(new QSlider(Qt::Horizontal, client), "JPEGQualSlider");
  JPEGQualSlider->setRange(ChoiceRowOf(&Choices::Quality).Min, ChoiceRowOf(&Choices::Quality).Max);
  JPEGQualSlider->setTickPosition(QSlider::TicksBelow);
  JPEGQualSlider->setTickInterval(10);
  place(JPEGQualSlider, 16, 256 + d, 169, 33);
  Bevel3 = named(new QFrame(client), "Bevel3");
  Bevel3->setFrameShape(QFrame::Panel);
  Bevel3->setFrameShadow(QFrame::Sunken);
  place(Bevel3, 190, 258 + d, 33, 25);
  JPGQualLabel = named(new QLabel(QString::number(Choices{}.Quality), client), "JPGQualLabel");
  JPGQualLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(JPGQualLabel, 192, 259 + d, 27, 23);

  Progress = named(new QProgressBar(client), "Progress");
  Progress->setTextVisible(false);
  place(Progress, 8, 304 + d, 225, 12);
  ShowProgress(runner_->Progress());
  // Over the bar's place, in the room between the quality frame and the
  // buttons; the bar shows only while a batch runs.
  StatusLabel = named(new QLabel(kDropHint, client), "StatusLabel");
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setForegroundRole(QPalette::PlaceholderText);  // the quieter colour of a hint
  place(StatusLabel, 8, 299 + d, 225, 21);
  Progress->hide();

  Button1 = named(new QPushButton(QStringLiteral("About ..."), client), "Button1");
  place(Button1, 8, 320 + d, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
  OpenBtn = named(new QPushButton(QStringLiteral("Open ..."), client), "OpenBtn");
  OpenBtn->setToolTip(QStringLiteral("Choose JPEG photos to resize (Ctrl+O)"));
  place(OpenBtn, 87, 320 + d, 67, 25);
  connect(OpenBtn, &QPushButton::clicked, this, &TMainForm::OpenBtnClick);
  auto* openShortcut = new QShortcut(QKeySequence::Open, this);
  connect(openShortcut, &QShortcut::activated, this, &TMainForm::OpenBtnClick);
  QuitBtn = named(new QPushButton(QStringLiteral("Quit (Esc)"), client), "QuitBtn");
  place(QuitBtn, 158, 320 + d, 75, 25);
  connect(QuitBtn, &QPushButton::clicked, this, &TMainForm::QuitBtnClick);

  // The other controls bound to their choices (the check boxes are bound
  // where they are made), and the defaults shown. The quality read-out
  // follows the slider from here on, so it keeps its caption until the
  // slider first moves away from the default.
  controls_.Bind(AddtoFileEdit, &Choices::Addition);
  controls_.Bind<Page>(
      &Choices::ActivePage, [this](Page page) { SetActivePage(page); }, [this] { return ActivePage(); });
  controls_.Bind(resizeButtons_, &Choices::ResizeTo);
  controls_.Bind(SizeEdit, &Choices::Size);
  controls_.Bind(FilterBox, &Choices::Filter);
  controls_.Bind(djpegBox, &Choices::Scale);
  controls_.Bind(JPEGQualSlider, &Choices::Quality);
  controls_.Show(Choices{});
  connect(JPEGQualSlider, &QSlider::valueChanged, this, &TMainForm::JPEGQualSliderChange);

  // Tab order: the edit, Quit, the slider, About, the pages, the " Photo "
  // frame below them row by row, then Open.
  QWidget* order[] = {AddtoFileEdit, QuitBtn, JPEGQualSlider, Button1, PageControl,
                      resizeButtons_->button(0), resizeButtons_->button(1), resizeButtons_->button(2),
                      SizeEdit, FilterBox, djpegBox, FastDctBox, DontUpsampleBox, OnePassBox,
                      AutoOrientBox, NeverEnlargeBox, KeepProfileBox, KeepMetadataBox, LinearLightBox, OpenBtn};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  Timer = named(new QTimer(this), "Timer");
  Timer->setInterval(200);
  connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);

  // Escape closes the window whichever control has the focus.
  qApp->installEventFilter(this);
  // Spin box and combo boxes would take drops as text too.
  for (auto* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);

  layout.FixSize(this, kClientWidth, kClientHeight);
}

void TMainForm::FormCreate() {
  ApplySettings();
  setAcceptDrops(true);
  const ToolPaths tools = FindTools(options_.ToolDirectory, *options_.SearchPath);
  runner_->State().DjpegPath = tools.DjpegPath;
  runner_->State().CjpegPath = tools.CjpegPath;
  // Hiding the active tab makes "Resample" the active page.
  if (!tools.BothFound()) {
    const bool wasActive = ActivePage() == Page::FixedRatio;
    PageControl->setTabVisible(PageControl->indexOf(TabSheet2), false);
    if (wasActive) SetActivePage(Page::Resample);
  }
  // Runs the command-line batch once, also when there are no arguments.
  Timer->start();
}

void TMainForm::FormDestroy() {
  closed_ = true;
  StoredSettings s;
  static_cast<Choices&>(s) = ReadChoices();
  s.Overwrite = runner_->State().OverwriteConfirmed;
  s.Top = y();
  s.Left = x();
  try {
    WriteSettings(settingsPath_, s);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kTitle, QString::fromStdString(e.what()));
  }
  setAcceptDrops(false);
}

void TMainForm::ApplySettings() {
  const StoredSettings s = ReadSettings(settingsPath_);
  move(s.Left, s.Top);
  // The slider tells the quality read-out only when the stored quality
  // differs from the default it stands on.
  controls_.Show(s);
  runner_->State().OverwriteConfirmed = s.Overwrite;
  stored_ = s;
}

int TMainForm::ActivePageIndex() const { return static_cast<int>(ActivePage()); }

const TProgress& TMainForm::ProgressModel() const { return runner_->Progress(); }

const WorkingState& TMainForm::State() const { return runner_->State(); }

Page TMainForm::ActivePage() const {
  QWidget* page = PageControl->currentWidget();
  return page == Free ? Page::Resample : page == TabSheet2 ? Page::FixedRatio : Page::None;
}

void TMainForm::SetActivePage(Page page) {
  PageControl->setCurrentWidget(page == Page::Resample ? Free : page == Page::FixedRatio ? TabSheet2 : noPage_);
}

Choices TMainForm::ReadChoices() const {
  Choices choices = stored_;
  controls_.Read(choices);
  return choices;
}

void TMainForm::JPEGQualSliderChange(int position) {
  JPGQualLabel->setText(QString::number(position));
  Label4->setText(QualityBand(position));
  Label4->adjustSize();
}

void TMainForm::Button1Click() {
  if (infoForm_ != nullptr) {
    infoForm_->exec();
    return;
  }
  QMessageBox::about(this, kTitle, QStringLiteral("Skalora - Resize\nResizes JPEG photos in batches."));
}

void TMainForm::QuitBtnClick() { close(); }

void TMainForm::OpenBtnClick() {
  if (openFolder_.isEmpty()) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    openFolder_ = QDir(pictures).exists() ? pictures : QDir::homePath();
  }
  auto* dialog = new QFileDialog(this, QStringLiteral("Choose JPEG photos"), openFolder_);
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters({QStringLiteral("JPEG photos (*.jpg *.JPG *.jpeg *.JPEG)"), QStringLiteral("All files (*)")});
  connect(dialog, &QFileDialog::filesSelected, this, [this, dialog](const QStringList& files) {
    openFolder_ = dialog->directory().absolutePath();
    std::vector<std::string> names;
    for (const QString& file : files) names.push_back(FileNameBytes(file));
    if (!names.empty()) DropFileTargetDrop(names);
  });
  // Window-modal, without an event loop of its own.
  dialog->open();
}

void TMainForm::TimerTimer() {
  Timer->stop();
  runner_->Start(options_.CommandLine);
}

void TMainForm::DropFileTargetDrop(const std::vector<std::string>& names) { runner_->Start(names); }

// --- What the batch runner asks and tells --------------------------------

void TMainForm::AskOverwrite(bool& yes) {
  yes = QMessageBox::question(this, QStringLiteral("Confirm"), QStringLiteral("Do you want to overwrite the files?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::ShowProgress(const TProgress& progress) {
  // A range of 0..0 would make QProgressBar run its busy animation; an
  // empty bar is what a maximum of 0 means.
  Progress->setRange(0, std::max(progress.Maximum(), 1));
  Progress->setValue(progress.Position());
}

void TMainForm::ShowBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  Progress->setVisible(busy);
  StatusLabel->setVisible(!busy);
}

void TMainForm::ShowResult(const BatchOutcome& outcome) {
  const QString line = BatchResultLine(outcome, StatusLabel->fontMetrics(), StatusLabel->contentsRect().width());
  StatusLabel->setText(line.isEmpty() ? kDropHint : line);
  StatusLabel->setForegroundRole(line.isEmpty() ? QPalette::PlaceholderText : QPalette::WindowText);
  StatusLabel->setToolTip(line.isEmpty() ? QString() : BatchResultFolders(outcome));
}

void TMainForm::BatchDone(const BatchOutcome& outcome, const std::vector<FileFailure>& warnings) {
  ShowResult(outcome);
  ReportBatch(outcome, warnings);
  emit BatchCompleted();
  if (closeRequested_) {
    // The user closed the window during the batch: it ends now, and drops
    // that came in meanwhile are not started.
    runner_->DropWaiting();
    close();
  }
}

void TMainForm::ReportBatch(const BatchOutcome& outcome, const std::vector<FileFailure>& warnings) {
  if (outcome.Failures.empty() && warnings.empty()) return;
  auto line = [](const FileFailure& failure) {
    const QString message = QString::fromStdString(failure.Message);
    return failure.FileName.empty() ? message
                                    : FileNameText(failure.FileName) + ":\n" + message;
  };
  QString text;
  if (outcome.Stopped && outcome.Failures.size() == 1 && warnings.empty()) {
    text = line(outcome.Failures.back());
  } else {
    if (!outcome.Failures.empty()) {
      text = outcome.Stopped ? QStringLiteral("The batch stopped with an error.\n\n")
                             : QStringLiteral("These files were not converted:\n\n");
      for (const auto& failure : outcome.Failures) text += line(failure) + "\n\n";
    }
    if (!warnings.empty()) {
      text += QStringLiteral("These files were converted, but their data is damaged (warnings):\n\n");
      for (const auto& warning : warnings) text += line(warning) + "\n\n";
    }
    text = text.trimmed();
  }
  QMessageBox box(outcome.Stopped ? QMessageBox::Critical : QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("FailureBox"));
  box.exec();
}

// --- Window events --------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
  if (runner_->Busy()) {
    // The files in progress end as usual (nothing is left half-written);
    // no further file starts, and the window closes after the batch.
    closeRequested_ = true;
    runner_->StopAfterFilesInProgress();
    runner_->DropWaiting();
    event->ignore();
    return;
  }
  if (!closed_) FormDestroy();
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names.push_back(FileNameBytes(url.toLocalFile()));
  if (names.empty()) return;
  event->acceptProposedAction();
  DropFileTargetDrop(names);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      watched->isWidgetType()) {
    // A popup (an open combo list) takes its own Escape first.
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this) {
      close();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
