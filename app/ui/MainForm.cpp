// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/MainForm.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

#include "app/batch/ProgressCounts.h"
#include "app/batch/WorkerCount.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/DefaultJobs.h"
#include "app/program/ExecutableLocation.h"
#include "app/settings/Settings.h"
#include "app/ui/BatchReport.h"
#include "app/ui/BatchResultLine.h"
#include "app/ui/BatchRunner.h"
#include "app/ui/CoreText.h"
#include "app/ui/PresetBox.h"
#include "files/PrintableText.h"

namespace {

// The program's name: no word to translate.
const QString kTitle = QStringLiteral("Skalora - Resize");

// The names of the command line are taken this long after the window is
// made, once its event loop runs and it has shown.
constexpr std::chrono::milliseconds kCommandLineDelay{200};

// The window's width, in pixels of the 8-point font it was drawn for
// (TFixedLayout).
constexpr int kClientWidth = 241;

// The hint where the result line stands while no batch has run.
QString DropHint() { return TMainForm::tr("Drop JPEG photos here"); }

// The window texts of a list's items.
template <typename E>
QStringList ItemTexts(E Choices::*field) {
  QStringList texts;
  for (const ChoiceItem& item : ChoiceRowOf(field).Items) texts.append(CoreText(item.Text));
  return texts;
}

QString PageCaption(Page page) { return CoreText(ChosenItem(&Choices::ActivePage, page)->Text); }

QString QualityBand(int position) {
  if (position <= 10) return TMainForm::tr(" JPEG-Quality: worst ");
  if (position <= 30) return TMainForm::tr(" JPEG-Quality: bad ");
  if (position <= 40) return TMainForm::tr(" JPEG-Quality: nearly usable ");
  if (position <= 50) return TMainForm::tr(" JPEG-Quality: usable ");
  if (position <= 70) return TMainForm::tr(" JPEG-Quality: good ");
  if (position <= 94) return TMainForm::tr(" JPEG-Quality: best ");
  return TMainForm::tr(" JPEG-Quality: insane ");
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A spin box over a number's range, in steps of a hundred.
QSpinBox* MakeNumberEdit(const char* name, int Choices::*field) {
  auto* edit = Named(new QSpinBox, name);
  edit->setRange(ChoiceRowOf(field).Min, ChoiceRowOf(field).Max);
  edit->setSingleStep(100);
  return edit;
}

// A folder dialog of the window, freed when it closes.
QFileDialog* MakeFolderDialog(QWidget* window, const char* name, const QString& title, const QString& start) {
  auto* dialog = Named(new QFileDialog(window, title, start), name);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return dialog;
}

}  // namespace

TMainForm::TMainForm(MainFormOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), scale_(font()) {
  BatchJobs jobs = DefaultBatchJobs(jobSetup_);
  if (options_.Jobs.StartBatch) jobs.StartBatch = options_.Jobs.StartBatch;
  if (options_.Jobs.NewWorker) jobs.NewWorker = options_.Jobs.NewWorker;
  TBatchQuestions questions{[this] { return ReadChoices(); }, [this] { return AskOverwrite(); }};
  runner_ = new TBatchRunner(std::move(jobs), options_.Workers > 0 ? options_.Workers : DefaultWorkerCount(),
                             std::move(questions), this);
  connect(runner_, &TBatchRunner::AdditionReplaced, this,
          [this](const std::string& addition) { additionEdit_->setText(FileNameText(addition)); });
  connect(runner_, &TBatchRunner::ProgressChanged, this, &TMainForm::ShowProgress);
  connect(runner_, &TBatchRunner::BusyChanged, this, &TMainForm::ShowBusy);
  connect(runner_, &TBatchRunner::BatchEnded, this, &TMainForm::ShowBatchEnd);

  const std::string exeDir = ExecutableDirectory();
  settingsPath_ = options_.SettingsPath.empty() ? SettingsFilePath(exeDir) : options_.SettingsPath;
  if (options_.ToolDirectory.empty()) options_.ToolDirectory = exeDir;
  if (!options_.SearchPath) {
    const char* path = std::getenv("PATH");
    options_.SearchPath = path != nullptr ? path : "";
  }

  MakeWindow();
  ApplySettings();
  presetBox_->ShowMatchingPreset();
  FindTheTools();
  UpdateControls();
  setAcceptDrops(true);
  // The command line's batch starts from the event loop, once the window
  // has shown; it runs also when there are no names.
  QTimer::singleShot(kCommandLineDelay, this, &TMainForm::StartCommandLineBatch);
}

TMainForm::~TMainForm() {
  // A window that ends without having closed (the program ends while it
  // is open) stops its batch after the file in hand, and ends as closing
  // would have ended it.
  runner_->StopAndWait();
  WriteSettingsOnce();
  qApp->removeEventFilter(this);
}

// --- The window, frame by frame ------------------------------------------

void TMainForm::MakeWindow() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(kTitle);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Margins, spacings and the column's width are drawn for an 8-point font
  // and grow with the desktop's, and as the longest check box texts need
  // (the longest of the pages, the longest and the right one of the
  // " Photo " frame, in the room each had); the layouts place everything,
  // and a longer text widens its row.
  scale_.FitText(font(), CoreText(ChoiceRowOf(&Choices::DontUpsample).Text), 183, 24);
  scale_.FitText(font(), CoreText(ChoiceRowOf(&Choices::KeepMetadata).Text), 209, 24);
  scale_.FitText(font(), CoreText(ChoiceRowOf(&Choices::NeverEnlarge).Text), 113, 24);

  auto* client = Named(new QWidget(this), "Client");
  setCentralWidget(client);
  // Every frame an etched line with its title standing on it.
  client->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 2px groove palette(mid); margin-top: 0.6em; }"
      "QGroupBox::title { subcontrol-origin: margin; left: %1px; padding: 0px;"
      " background-color: palette(window); }").arg(Scaled(6)));

  // One column, as wide as the window was drawn, top to bottom.
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(Scaled(8), Scaled(2), Scaled(8), Scaled(6));
  column->setSpacing(Scaled(8));
  for (QWidget* frame : {MakePresetBox(), MakeOutputFrame(), MakePages(), MakePhotoFrame(), MakeQualityFrame()})
    column->addWidget(frame);
  column->addLayout(MakeStatusRow());
  column->addLayout(MakeButtonRow());
  client->setMinimumWidth(Scaled(kClientWidth));

  BindChoices();
  SetTabOrder();
  // Escape closes the window whichever control has the focus.
  qApp->installEventFilter(this);
  // Line edits, the spin box and the combo boxes would take dropped files
  // as text; here they are for the window.
  for (auto* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
  // A fixed-size window, as large as its layout asks, from the start.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
  presetBox_->WatchControls(this);
}

QGroupBox* TMainForm::MakeFrame(const char* name, const QString& title) { return Named(new QGroupBox(title), name); }

template <typename L>
L* TMainForm::LayOutFrame(L* layout, QWidget* frame) {
  frame->setLayout(layout);
  layout->setContentsMargins(Scaled(8), Scaled(6), Scaled(8), Scaled(8));
  layout->setSpacing(Scaled(4));
  return layout;
}

QCheckBox* TMainForm::MakeCheckBox(const char* name, bool Choices::*field) {
  const ChoiceRow& row = ChoiceRowOf(field);
  auto* box = Named(new QCheckBox(CoreText(row.Text)), name);
  if (row.ToolTip != nullptr) box->setToolTip(CoreText(row.ToolTip));
  controls_.Bind(box, field);
  return box;
}

template <typename E>
std::vector<QRadioButton*> TMainForm::MakeRadioButtons(QButtonGroup*& group, E Choices::*field) {
  group = new QButtonGroup(this);
  std::vector<QRadioButton*> buttons;
  for (const ChoiceItem& item : ChoiceRowOf(field).Items) {
    buttons.push_back(new QRadioButton(CoreText(item.Text)));
    group->addButton(buttons.back(), static_cast<int>(buttons.size()) - 1);
  }
  controls_.Bind(group, field);
  return buttons;
}

QWidget* TMainForm::MakePresetBox() {
  // A preset's choices that no control shows (the encoding's) are kept
  // with those the settings file gave.
  presetBox_ = new TPresetBox(
      settingsPath_, [this] { return ReadChoices(); },
      [this](const Choices& choices) {
        stored_ = choices;
        controls_.Show(choices);
      });
  connect(presetBox_, &TPresetBox::ResizeHeld, this, &TMainForm::TakeDroppedNames);
  return presetBox_;
}

QWidget* TMainForm::MakeOutputFrame() {
  outputFrame_ = MakeFrame("OutputBevel", tr(" Output "));
  additionLabel_ = Named(new QLabel(tr("Add to Filename:")), "Label3");
  additionEdit_ = Named(new QLineEdit(QStringLiteral("# ")), "AddtoFileEdit");
  const auto places = MakeRadioButtons(additionPlaceButtons_, &Choices::AdditionAt);
  additionInFrontButton_ = Named(places[0], "AddInFrontBtn");
  additionAtEndButton_ = Named(places[1], "AddAtEndBtn");
  saveInLabel_ = Named(new QLabel(tr("Save in:")), "SaveInLabel");
  outputFolderEdit_ = Named(new QLineEdit, "OutputFolderEdit");
  outputFolderEdit_->setReadOnly(true);
  outputFolderEdit_->setPlaceholderText(tr("beside the originals"));
  connect(outputFolderEdit_, &QLineEdit::textChanged, this, &TMainForm::UpdateControls);
  chooseOutputFolderButton_ = Named(new QPushButton(tr("Choose ...")), "ChooseFolderBtn");
  chooseOutputFolderButton_->setToolTip(tr("Choose the folder that takes every output"));
  connect(chooseOutputFolderButton_, &QPushButton::clicked, this, &TMainForm::ChooseOutputFolder);
  besideOriginalsButton_ = Named(new QPushButton(tr("Beside originals")), "BesideOriginalsBtn");
  besideOriginalsButton_->setToolTip(tr("Write each output beside its original again"));
  connect(besideOriginalsButton_, &QPushButton::clicked, this, &TMainForm::WriteBesideOriginals);
  keepDateBox_ = MakeCheckBox("KeepDateBox", &Choices::KeepDate);

  auto* grid = LayOutFrame(new QGridLayout, outputFrame_);
  grid->addWidget(additionLabel_, 0, 0);
  grid->addWidget(additionEdit_, 0, 1, 1, 2);
  grid->addWidget(additionInFrontButton_, 1, 1);
  grid->addWidget(additionAtEndButton_, 1, 2);
  grid->addWidget(saveInLabel_, 2, 0);
  grid->addWidget(outputFolderEdit_, 2, 1, 1, 2);
  grid->addWidget(chooseOutputFolderButton_, 3, 0);
  grid->addWidget(besideOriginalsButton_, 3, 1, 1, 2);
  grid->addWidget(keepDateBox_, 4, 0, 1, 3);
  return outputFrame_;
}

QWidget* TMainForm::MakePages() {
  pages_ = Named(new QTabWidget, "PageControl");
  // As tall as the window was drawn with it, whichever page is shorter.
  pages_->setMinimumHeight(Scaled(169));
  pages_->addTab(MakeResamplePage(), PageCaption(Page::Resample));
  pages_->addTab(MakeFixedRatioPage(), PageCaption(Page::FixedRatio));
  // While no page is active (a hand-edited settings file), a blank page
  // without a tab stands in.
  noPage_ = new QWidget;
  pages_->addTab(noPage_, QString());
  pages_->setTabVisible(2, false);
  return pages_;
}

QWidget* TMainForm::MakeResamplePage() {
  resamplePage_ = Named(new QWidget, "Free");
  // Pages in the window's colour, like the titles on their frames.
  resamplePage_->setAutoFillBackground(true);

  resizeToFrame_ = MakeFrame("ResizeGroup", tr(" Resize to "));
  auto* modes = LayOutFrame(new QVBoxLayout, resizeToFrame_);
  modes->setSpacing(0);
  for (QRadioButton* button : MakeRadioButtons(resizeToButtons_, &Choices::ResizeTo)) modes->addWidget(button);
  connect(resizeToButtons_, &QButtonGroup::idToggled, this, &TMainForm::UpdateControls);

  sizeFrame_ = MakeFrame("Bevel1", tr(" Pixels "));
  sizeEdit_ = MakeNumberEdit("SizeEdit", &Choices::Size);
  // "Inside box" and "Fill box" take a second number, the box's height;
  // its place stays while it is hidden, so the frame keeps its size as the
  // mode changes.
  boxHeightEdit_ = MakeNumberEdit("BoxHeightEdit", &Choices::BoxHeight);
  boxHeightEdit_->setPrefix(QStringLiteral("× "));
  QSizePolicy keepPlace = boxHeightEdit_->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  boxHeightEdit_->setSizePolicy(keepPlace);
  auto* numbers = LayOutFrame(new QVBoxLayout, sizeFrame_);
  numbers->addWidget(sizeEdit_);
  numbers->addWidget(boxHeightEdit_);
  numbers->addStretch();

  filterFrame_ = MakeFrame("Bevel5", tr(" Filter "));
  filterBox_ = Named(new QComboBox, "FilterBox");
  filterBox_->addItems(ItemTexts(&Choices::Filter));
  LayOutFrame(new QVBoxLayout, filterFrame_)->addWidget(filterBox_);

  auto* grid = new QGridLayout(resamplePage_);
  grid->setContentsMargins(Scaled(6), Scaled(2), Scaled(6), Scaled(6));
  grid->setSpacing(Scaled(6));
  grid->addWidget(resizeToFrame_, 0, 0);
  grid->addWidget(sizeFrame_, 0, 1);
  grid->addWidget(filterFrame_, 1, 0, 1, 2);
  grid->setRowStretch(2, 1);
  return resamplePage_;
}

QWidget* TMainForm::MakeFixedRatioPage() {
  fixedRatioPage_ = Named(new QWidget, "TabSheet2");
  fixedRatioPage_->setAutoFillBackground(true);

  scaleFrame_ = MakeFrame("Bevel6", tr(" Using IJG library "));
  scaleLabel_ = Named(new QLabel(tr("Scale Ratio")), "StaticText1");
  scaleBox_ = Named(new QComboBox, "djpegBox");
  scaleBox_->addItems(ItemTexts(&Choices::Scale));
  auto* scaleRow = LayOutFrame(new QHBoxLayout, scaleFrame_);
  scaleRow->addWidget(scaleLabel_);
  scaleRow->addWidget(scaleBox_, 1);

  speedFrame_ = MakeFrame("Bevel7", tr(" Options for even more speed"));
  fastDctBox_ = MakeCheckBox("FastDctBox", &Choices::FastDct);
  dontUpsampleBox_ = MakeCheckBox("DontUpsampleBox", &Choices::DontUpsample);
  onePassBox_ = MakeCheckBox("OnePassBox", &Choices::OnePass);
  auto* speed = LayOutFrame(new QVBoxLayout, speedFrame_);
  for (QWidget* box : {fastDctBox_, dontUpsampleBox_, onePassBox_}) speed->addWidget(box);

  auto* column = new QVBoxLayout(fixedRatioPage_);
  column->setContentsMargins(Scaled(6), Scaled(2), Scaled(6), Scaled(6));
  column->setSpacing(Scaled(6));
  column->addWidget(scaleFrame_);
  column->addWidget(speedFrame_);
  column->addStretch();
  return fixedRatioPage_;
}

QWidget* TMainForm::MakePhotoFrame() {
  photoFrame_ = MakeFrame("PhotoBevel", tr(" Photo "));
  autoOrientBox_ = MakeCheckBox("AutoOrientBox", &Choices::AutoOrient);
  neverEnlargeBox_ = MakeCheckBox("NeverEnlargeBox", &Choices::NeverEnlarge);
  keepProfileBox_ = MakeCheckBox("KeepProfileBox", &Choices::KeepProfile);
  keepMetadataBox_ = MakeCheckBox("KeepMetadataBox", &Choices::KeepMetadata);
  controls_.BindHalfChecked(keepMetadataBox_, &Choices::StripLocation);  // "all but the location"
  linearLightBox_ = MakeCheckBox("LinearLightBox", &Choices::LinearLight);
  auto* grid = LayOutFrame(new QGridLayout, photoFrame_);
  grid->addWidget(autoOrientBox_, 0, 0);
  grid->addWidget(neverEnlargeBox_, 0, 1);
  grid->addWidget(keepProfileBox_, 1, 0, 1, 2);
  grid->addWidget(keepMetadataBox_, 2, 0, 1, 2);
  grid->addWidget(linearLightBox_, 3, 0, 1, 2);
  return photoFrame_;
}

QWidget* TMainForm::MakeQualityFrame() {
  qualityFrame_ = MakeFrame("Bevel2", tr(" JPEG-Quality "));
  qualitySlider_ = Named(new QSlider(Qt::Horizontal), "JPEGQualSlider");
  qualitySlider_->setRange(ChoiceRowOf(&Choices::Quality).Min, ChoiceRowOf(&Choices::Quality).Max);
  qualitySlider_->setTickPosition(QSlider::TicksBelow);
  qualitySlider_->setTickInterval(10);
  // Tall enough for its tick marks below the groove.
  qualitySlider_->setMinimumHeight(Scaled(33));

  // The number in a sunken box beside the slider.
  qualityNumberFrame_ = Named(new QFrame, "Bevel3");
  qualityNumberFrame_->setFrameShape(QFrame::Panel);
  qualityNumberFrame_->setFrameShadow(QFrame::Sunken);
  qualityNumberFrame_->setMinimumSize(Scaled(33), Scaled(25));
  qualityNumber_ = Named(new QLabel(QString::number(Choices{}.Quality)), "JPGQualLabel");
  qualityNumber_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for "100" whatever the number shows.
  qualityNumber_->setMinimumWidth(qualityNumber_->fontMetrics().horizontalAdvance(QStringLiteral("100")));
  auto* number = new QHBoxLayout(qualityNumberFrame_);
  number->setContentsMargins(Scaled(3), Scaled(2), Scaled(3), Scaled(2));
  number->addWidget(qualityNumber_);

  // "At most [500] KB" and the chroma subsampling, below the slider.
  limitFileSizeBox_ = MakeCheckBox("LimitFileSizeBox", &Choices::LimitFileSize);
  connect(limitFileSizeBox_, &QCheckBox::toggled, this, &TMainForm::UpdateControls);
  maxFileSizeEdit_ = MakeNumberEdit("MaxFileSizeEdit", &Choices::MaxFileSize);
  maxFileSizeEdit_->setSuffix(tr(" KB"));
  subsamplingLabel_ = Named(new QLabel(tr("Colour")), "SubsamplingLabel");
  subsamplingBox_ = Named(new QComboBox, "SubsamplingBox");
  subsamplingBox_->addItems(ItemTexts(&Choices::Subsampling));
  subsamplingBox_->setToolTip(tr("4:2:0 keeps colour once for every 2 × 2 pixels, 4:4:4 at every pixel:\n"
                                 "crisper colour edges in a larger file."));

  auto* rows = LayOutFrame(new QVBoxLayout, qualityFrame_);
  auto* quality = new QHBoxLayout;
  quality->addWidget(qualitySlider_, 1);
  quality->addWidget(qualityNumberFrame_, 0, Qt::AlignTop);
  rows->addLayout(quality);
  auto* limits = new QHBoxLayout;
  limits->addWidget(limitFileSizeBox_);
  limits->addWidget(maxFileSizeEdit_);
  limits->addStretch(1);
  limits->addWidget(subsamplingLabel_);
  limits->addWidget(subsamplingBox_);
  rows->addLayout(limits);
  return qualityFrame_;
}

QLayout* TMainForm::MakeStatusRow() {
  // The bar and the hint (or the last result) share one place: the bar
  // shows only while a batch runs.
  progressBar_ = Named(new QProgressBar, "Progress");
  // "12 of 40 — 30%" on the bar: tall enough for a line of text.
  progressBar_->setTextVisible(true);
  progressBar_->setAlignment(Qt::AlignCenter);
  progressBar_->setFixedHeight(std::max(Scaled(12), progressBar_->fontMetrics().height() + Scaled(2)));
  ShowProgress(runner_->Progress());
  resultLine_ = Named(new QLabel(DropHint()), "StatusLabel");
  resultLine_->setAlignment(Qt::AlignCenter);
  resultLine_->setForegroundRole(QPalette::PlaceholderText);  // the quieter colour of a hint
  // A long result is shortened to the row (BatchResultLine), never widens it.
  resultLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QGridLayout;
  row->addWidget(resultLine_, 0, 0);
  row->addWidget(progressBar_, 0, 0, Qt::AlignVCenter);
  return row;
}

QLayout* TMainForm::MakeButtonRow() {
  aboutButton_ = Named(new QPushButton(tr("About ...")), "Button1");
  connect(aboutButton_, &QPushButton::clicked, this, &TMainForm::ShowAbout);
  openButton_ = Named(new QPushButton(tr("Open ...")), "OpenBtn");
  openButton_->setToolTip(tr("Choose JPEG photos to resize (Ctrl+O)"));
  connect(openButton_, &QPushButton::clicked, this, &TMainForm::ChoosePhotos);
  openFolderButton_ = Named(new QPushButton(tr("Open folder ...")), "OpenFolderBtn");
  openFolderButton_->setToolTip(tr("Choose a folder: the photos in it and in its subfolders"));
  connect(openFolderButton_, &QPushButton::clicked, this, &TMainForm::ChooseFolderOfPhotos);
  connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &TMainForm::ChoosePhotos);
  quitButton_ = Named(new QPushButton(tr("Quit (Esc)")), "QuitBtn");
  connect(quitButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* row = new QHBoxLayout;
  row->setSpacing(Scaled(4));
  for (QWidget* button : {aboutButton_, openButton_, openFolderButton_, quitButton_}) row->addWidget(button);
  return row;
}

void TMainForm::BindChoices() {
  // Check boxes and radio groups are bound where they are made. The
  // defaults are shown; the quality band follows the slider from here on,
  // so the frame keeps its caption until the slider first moves away from
  // the default.
  controls_.Bind(additionEdit_, &Choices::Addition);
  controls_.Bind(outputFolderEdit_, &Choices::OutputFolder);
  controls_.Bind<Page>(
      &Choices::ActivePage, [this](Page page) { SetActivePage(page); }, [this] { return ActivePage(); });
  controls_.Bind(sizeEdit_, &Choices::Size);
  controls_.Bind(boxHeightEdit_, &Choices::BoxHeight);
  controls_.Bind(filterBox_, &Choices::Filter);
  controls_.Bind(scaleBox_, &Choices::Scale);
  controls_.Bind(qualitySlider_, &Choices::Quality);
  controls_.Bind(maxFileSizeEdit_, &Choices::MaxFileSize);
  controls_.Bind(subsamplingBox_, &Choices::Subsampling);
  controls_.Show(Choices{});
  connect(qualitySlider_, &QSlider::valueChanged, this, &TMainForm::ShowQualityBand);
}

void TMainForm::SetTabOrder() {
  // Top to bottom, each row left to right; the pages' own controls between
  // the page control and the " Photo " frame.
  QWidget* order[] = {additionEdit_, additionInFrontButton_, additionAtEndButton_, chooseOutputFolderButton_,
                      besideOriginalsButton_, keepDateBox_, pages_, resizeToButtons_->button(0),
                      resizeToButtons_->button(1), resizeToButtons_->button(2), resizeToButtons_->button(3),
                      resizeToButtons_->button(4), resizeToButtons_->button(5), sizeEdit_, boxHeightEdit_,
                      filterBox_, scaleBox_, fastDctBox_, dontUpsampleBox_, onePassBox_, autoOrientBox_,
                      neverEnlargeBox_, keepProfileBox_, keepMetadataBox_, linearLightBox_, qualitySlider_,
                      limitFileSizeBox_, maxFileSizeEdit_, subsamplingBox_, aboutButton_, openButton_,
                      openFolderButton_, quitButton_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::UpdateControls() {
  const auto mode = static_cast<ResizeSide>(resizeToButtons_->checkedId());
  boxHeightEdit_->setVisible(mode == ResizeSide::Box || mode == ResizeSide::Fill);
  sizeEdit_->setSuffix(mode == ResizeSide::Percent ? QStringLiteral(" %") : QString());
  besideOriginalsButton_->setEnabled(!outputFolderEdit_->text().isEmpty());
  maxFileSizeEdit_->setEnabled(limitFileSizeBox_->isChecked());
  progressBar_->setVisible(busy_);
  resultLine_->setVisible(!busy_);
}

// --- The window's start and end --------------------------------------------

void TMainForm::ApplySettings() {
  const StoredSettings s = ReadSettings(settingsPath_, settingsNotes_);
  move(s.Left, s.Top);
  // The slider tells the quality band only when the stored quality differs
  // from the default it stands on.
  controls_.Show(s);
  runner_->SetOverwriteConfirmed(s.Overwrite);
  stored_ = s;
}

void TMainForm::WriteSettingsOnce() {
  if (closed_) return;
  closed_ = true;
  StoredSettings s;
  static_cast<Choices&>(s) = ReadChoices();
  s.Overwrite = runner_->OverwriteConfirmed();
  s.Top = y();
  s.Left = x();
  try {
    WriteSettings(settingsPath_, s);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kTitle, QString::fromStdString(e.what()));
  }
  setAcceptDrops(false);
}

void TMainForm::FindTheTools() {
  const ToolPaths tools = FindTools(options_.ToolDirectory, *options_.SearchPath);
  jobSetup_->DjpegPath = tools.DjpegPath;
  jobSetup_->CjpegPath = tools.CjpegPath;
  if (tools.BothFound()) return;
  // Hiding the active tab makes "Resample" the active page.
  const bool wasActive = ActivePage() == Page::FixedRatio;
  pages_->setTabVisible(pages_->indexOf(fixedRatioPage_), false);
  if (wasActive) SetActivePage(Page::Resample);
}

void TMainForm::StartCommandLineBatch() {
  if (!settingsNotes_.empty()) ShowSettingsNotes();
  runner_->Start(options_.CommandLine);
}

void TMainForm::ShowSettingsNotes() {
  QString text = tr("These settings were not used as they stand:") + '\n';
  for (const std::string& note : settingsNotes_) text += "\n" + QString::fromStdString(note);
  auto* box = new QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("SettingsBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

int TMainForm::ActivePageIndex() const { return static_cast<int>(ActivePage()); }

const TProgress& TMainForm::ProgressModel() const { return runner_->Progress(); }

bool TMainForm::OverwriteConfirmed() const { return runner_->OverwriteConfirmed(); }

Page TMainForm::ActivePage() const {
  QWidget* page = pages_->currentWidget();
  return page == resamplePage_ ? Page::Resample : page == fixedRatioPage_ ? Page::FixedRatio : Page::None;
}

void TMainForm::SetActivePage(Page page) {
  pages_->setCurrentWidget(page == Page::Resample     ? resamplePage_
                           : page == Page::FixedRatio ? fixedRatioPage_
                                                      : noPage_);
}

Choices TMainForm::ReadChoices() const {
  Choices choices = stored_;
  controls_.Read(choices);
  return choices;
}

// --- What the buttons do ---------------------------------------------------

void TMainForm::ShowQualityBand(int quality) {
  qualityNumber_->setText(QString::number(quality));
  qualityFrame_->setTitle(QualityBand(quality));
}

void TMainForm::ShowAbout() {
  if (infoForm_ != nullptr) {
    infoForm_->exec();
    return;
  }
  QMessageBox::about(this, kTitle, tr("Skalora - Resize\nResizes JPEG photos in batches."));
}

void TMainForm::StartOpenFolder() {
  if (openFolder_.isEmpty()) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    openFolder_ = QDir(pictures).exists() ? pictures : QDir::homePath();
  }
}

void TMainForm::ChoosePhotos() {
  StartOpenFolder();
  auto* dialog = Named(new QFileDialog(this, tr("Choose JPEG photos"), openFolder_), "OpenDialog");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters({tr("JPEG photos (*.jpg *.JPG *.jpeg *.JPEG)"), tr("All files (*)")});
  connect(dialog, &QFileDialog::filesSelected, this, [this, dialog](const QStringList& files) {
    openFolder_ = dialog->directory().absolutePath();
    std::vector<std::string> names;
    for (const QString& file : files) names.push_back(FileNameBytes(file));
    if (!names.empty()) TakeDroppedNames(names);
  });
  // Window-modal, without an event loop of its own.
  dialog->open();
}

void TMainForm::ChooseFolderOfPhotos() {
  StartOpenFolder();
  auto* dialog = MakeFolderDialog(this, "OpenFolderDialog", tr("Choose a folder of JPEG photos"), openFolder_);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
    openFolder_ = QDir::cleanPath(folder);
    TakeDroppedNames({FileNameBytes(openFolder_)});
  });
  dialog->open();
}

void TMainForm::ChooseOutputFolder() {
  QString start = outputFolderEdit_->text();
  if (start.isEmpty()) start = openFolder_.isEmpty() ? QDir::homePath() : openFolder_;
  auto* dialog = MakeFolderDialog(this, "FolderDialog", tr("Choose the folder for the outputs"), start);
  connect(dialog, &QFileDialog::fileSelected, this,
          [this](const QString& folder) { outputFolderEdit_->setText(QDir::cleanPath(folder)); });
  dialog->open();
}

void TMainForm::WriteBesideOriginals() { outputFolderEdit_->clear(); }

void TMainForm::TakeDroppedNames(const std::vector<std::string>& names) { runner_->Start(names); }

void TMainForm::HoldPhotos(std::vector<std::string> names) { presetBox_->HoldPhotos(std::move(names)); }

// --- What the batch runner asks and tells --------------------------------

bool TMainForm::AskOverwrite() {
  return QMessageBox::question(this, tr("Confirm"), tr("Do you want to overwrite the files?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::ShowProgress(const TProgress& progress) {
  // A range of 0..0 would make QProgressBar run its busy animation; an
  // empty bar is what a maximum of 0 means.
  progressBar_->setRange(0, std::max(progress.Maximum(), 1));
  progressBar_->setValue(progress.Position());
  progressBar_->setFormat(QString::fromStdString(FilesDoneText(progress)) +
                          QStringLiteral(" — %1%").arg(PercentDone(progress)));
}

void TMainForm::ShowBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  busy_ = busy;
  UpdateControls();
}

void TMainForm::ShowResult(const BatchOutcome& outcome) {
  const QString line = BatchResultLine(outcome, resultLine_->fontMetrics(), resultLine_->contentsRect().width());
  resultLine_->setText(line.isEmpty() ? DropHint() : line);
  resultLine_->setForegroundRole(line.isEmpty() ? QPalette::PlaceholderText : QPalette::WindowText);
  resultLine_->setToolTip(line.isEmpty() ? QString() : BatchResultFolders(outcome));
}

void TMainForm::ShowBatchEnd(const BatchOutcome& outcome, const std::vector<TReportLine>& report) {
  ShowResult(outcome);
  ReportBatch(outcome, report);
  emit BatchCompleted();
  if (closeRequested_) {
    // The user closed the window during the batch: it ends now, and drops
    // that came in meanwhile are not started.
    runner_->DropWaiting();
    close();
  }
}

void TMainForm::ReportBatch(const BatchOutcome& outcome, const std::vector<TReportLine>& report) {
  // A batch refused before any file (a nameless failure) gets its reason alone.
  if (outcome.Stopped && outcome.Failures.size() == 1 && outcome.Failures.back().FileName.empty()) {
    QMessageBox box(QMessageBox::Critical, kTitle, QString::fromStdString(PrintableText(outcome.Failures.back().Message)),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("FailureBox"));
    box.exec();
    return;
  }
  // All written: the result line says so, no box.
  if (report.empty()) return;
  TBatchReport box(outcome, report, this);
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
  WriteSettingsOnce();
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
  TakeDroppedNames(names);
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
