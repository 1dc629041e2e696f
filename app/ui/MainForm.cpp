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
#include <QDesktopServices>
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
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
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
#include "app/ui/BatchFiles.h"
#include "app/ui/BatchReport.h"
#include "app/ui/BatchResultLine.h"
#include "app/ui/BatchRunner.h"
#include "app/ui/CoreText.h"
#include "app/ui/Mnemonics.h"
#include "app/ui/PresetBox.h"
#include "files/FileNames.h"
#include "files/PrintableText.h"

namespace {

// The program's name: no word to translate.
const QString kTitle = QStringLiteral("Skalora - Resize");

// The names of the command line are taken this long after the window is
// made, once its event loop runs and it has shown.
constexpr std::chrono::milliseconds kCommandLineDelay{200};

// The results the status line shows at most: the last batch's and those
// before it in one run of queued batches.
constexpr std::size_t kResultLinesShown = 4;

// The window's width, in pixels of the 8-point font it was drawn for
// (TFixedLayout).
constexpr int kClientWidth = 241;

// The hint where the result line stands while no batch has run.
QString DropHint() {
  return TMainForm::tr("Drop JPEG photos here");
}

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

// A spin box over a number's range, in steps of `step`, named for what it holds.
QSpinBox* MakeNumberEdit(const char* name, int Choices::*field, const QString& accessibleName, int step = 100) {
  auto* edit = Named(new QSpinBox, name);
  edit->setRange(ChoiceRowOf(field).Min, ChoiceRowOf(field).Max);
  edit->setSingleStep(step);
  edit->setAccessibleName(accessibleName);
  return edit;
}

// A frame's title as a name: without the blanks that set it off the line.
QString NameOf(const QString& title) {
  return title.trimmed();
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
  TBatchQuestions questions{[this] { return ReadChoices(); },
                            [this](const std::vector<std::string>& names) { return AskOverwrite(names); },
                            [this](const std::string& question) { return AskReplaceExisting(question); }};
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
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // Margins, spacings and the column's width are drawn for an 8-point font
  // and grow with the desktop's, and as the longest check box texts need
  // (the longest of the pages, the right one of the " Photo " frame, in
  // the room each had); the layouts place everything, and a longer text
  // widens its row.
  scale_.FitText(font(), CoreText(ChoiceRowOf(&Choices::DontUpsample).Text), 183, 24);
  scale_.FitText(font(), CoreText(ChoiceRowOf(&Choices::NeverEnlarge).Text), 113, 24);

  auto* client = Named(new QWidget(this), "Client");
  setCentralWidget(client);
  // Every frame an etched line with its title standing on it.
  client->setStyleSheet(QStringLiteral("QGroupBox { border: 2px groove palette(mid); margin-top: 0.6em; }"
                                       "QGroupBox::title { subcontrol-origin: margin; left: %1px; padding: 0px;"
                                       " background-color: palette(window); }")
                            .arg(Scaled(6)));

  // The frames in one column, top to bottom, scrolled where the screen is
  // too small for them; the presets first.
  auto* column = new QWidget;
  auto* frames = new QVBoxLayout(column);
  frames->setContentsMargins(Scaled(8), Scaled(2), Scaled(8), 0);
  frames->setSpacing(Scaled(8));
  for (QWidget* frame : {MakePresetBox(), MakeOutputFrame(), MakePages(), MakePhotoFrame(), MakeQualityFrame()})
    frames->addWidget(frame);
  frames->addStretch();
  column->setMinimumWidth(Scaled(kClientWidth) + frames->contentsMargins().left() + frames->contentsMargins().right());
  frames_ = Named(new QScrollArea, "Frames");
  frames_->setWidget(column);
  frames_->setWidgetResizable(true);
  frames_->setFrameShape(QFrame::NoFrame);
  frames_->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the fields
  frames_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The status row and the buttons stay below the frames, always reachable.
  auto* window = new QVBoxLayout(client);
  window->setContentsMargins(0, 0, 0, Scaled(6));
  window->setSpacing(Scaled(8));
  window->addWidget(frames_, 1);
  for (QLayout* row : {MakeStatusRow(), MakeButtonRow()}) {
    row->setContentsMargins(Scaled(8), 0, Scaled(8), 0);
    window->addLayout(row);
  }

  BindChoices();
  NameTheFields();
  SetTabOrder();
  // Escape stops a batch, or closes the window, whichever control has the focus.
  qApp->installEventFilter(this);
  // Line edits, the spin box and the combo boxes would take dropped files
  // as text; here they are for the window.
  for (auto* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
  presetBox_->WatchControls(this);
}

QGroupBox* TMainForm::MakeFrame(const char* name, const QString& title) {
  auto* frame = Named(new QGroupBox, name);
  SetFrameTitle(frame, title);
  return frame;
}

void TMainForm::SetFrameTitle(QGroupBox* frame, const QString& title) {
  frame->setTitle(title);
  // A frame names the fields in it that have no label of their own.
  frame->setAccessibleName(NameOf(title));
}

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
  outputFolderEdit_->setPlaceholderText(tr("beside the originals"));
  outputFolderEdit_->setClearButtonEnabled(true);
  connect(outputFolderEdit_, &QLineEdit::textChanged, this, &TMainForm::UpdateControls);
  connect(outputFolderEdit_, &QLineEdit::editingFinished, this, &TMainForm::TakeTypedOutputFolder);
  chooseOutputFolderButton_ = Named(new QPushButton(tr("Choose ...")), "ChooseFolderBtn");
  chooseOutputFolderButton_->setToolTip(tr("Choose the folder that takes every output"));
  connect(chooseOutputFolderButton_, &QPushButton::clicked, this, &TMainForm::ChooseOutputFolder);
  besideOriginalsButton_ = Named(new QPushButton(tr("Beside originals")), "BesideOriginalsBtn");
  besideOriginalsButton_->setToolTip(tr("Write each output beside its original again"));
  connect(besideOriginalsButton_, &QPushButton::clicked, this, &TMainForm::WriteBesideOriginals);
  keepDateBox_ = MakeCheckBox("KeepDateBox", &Choices::KeepDate);
  overwriteLabel_ = Named(new QLabel(tr("Originals are replaced without asking")), "OverwriteLabel");
  overwriteLabel_->setWordWrap(true);
  askAgainButton_ = Named(new QPushButton(tr("Ask again")), "AskAgainBtn");
  askAgainButton_->setToolTip(tr("Ask before an output replaces its original"));
  connect(askAgainButton_, &QPushButton::clicked, this, &TMainForm::AskAgainBeforeOverwriting);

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
  grid->addWidget(overwriteLabel_, 5, 0, 1, 2);
  grid->addWidget(askAgainButton_, 5, 2);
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
  sizeEdit_ = MakeNumberEdit("SizeEdit", &Choices::Size, tr("Pixels"));
  boxWidthEdit_ = MakeNumberEdit("BoxWidthEdit", &Choices::BoxWidth, tr("Box width"));
  percentEdit_ = MakeNumberEdit("PercentEdit", &Choices::Percent, tr("Percent"), 10);
  percentEdit_->setSuffix(QStringLiteral(" %"));
  sizeNumbers_ = Named(new QStackedWidget, "SizeNumbers");
  for (QWidget* number : {sizeEdit_, boxWidthEdit_, percentEdit_}) sizeNumbers_->addWidget(number);
  // As tall as one number, whatever room the frame has.
  sizeNumbers_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // "Inside box" and "Fill box" take a second number, the box's height;
  // its place stays while it is hidden, so the frame keeps its size as the
  // mode changes.
  boxHeightEdit_ = MakeNumberEdit("BoxHeightEdit", &Choices::BoxHeight, tr("Box height"));
  boxHeightEdit_->setPrefix(QStringLiteral("× "));
  QSizePolicy keepPlace = boxHeightEdit_->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  boxHeightEdit_->setSizePolicy(keepPlace);
  auto* numbers = LayOutFrame(new QVBoxLayout, sizeFrame_);
  numbers->addWidget(sizeNumbers_);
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
  keepMetadataLabel_ = Named(new QLabel(tr("Photo information:")), "KeepMetadataLabel");
  keepMetadataBox_ = Named(new QComboBox, "KeepMetadataBox");
  keepMetadataBox_->addItems({tr("strip all"), tr("keep all but the location"), tr("keep all")});
  keepMetadataBox_->setToolTip(CoreText(ChoiceRowOf(&Choices::KeepMetadata).ToolTip));
  controls_.BindPhotoInformation(keepMetadataBox_, &Choices::KeepMetadata, &Choices::StripLocation);
  linearLightBox_ = MakeCheckBox("LinearLightBox", &Choices::LinearLight);
  auto* grid = LayOutFrame(new QGridLayout, photoFrame_);
  grid->addWidget(autoOrientBox_, 0, 0);
  grid->addWidget(neverEnlargeBox_, 0, 1);
  grid->addWidget(keepProfileBox_, 1, 0, 1, 2);
  auto* photoInformation = new QHBoxLayout;
  photoInformation->addWidget(keepMetadataLabel_);
  photoInformation->addWidget(keepMetadataBox_, 1);
  grid->addLayout(photoInformation, 2, 0, 1, 2);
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
  // The number beside the slider, to be typed; each follows the other.
  qualityEdit_ = MakeNumberEdit("JPEGQualEdit", &Choices::Quality, NameOf(qualityFrame_->title()), 1);
  qualityEdit_->setValue(Choices{}.Quality);
  connect(qualityEdit_, &QSpinBox::valueChanged, qualitySlider_, &QSlider::setValue);
  connect(qualitySlider_, &QSlider::valueChanged, qualityEdit_, &QSpinBox::setValue);

  // "At most [500] KB" and the chroma subsampling, below the slider.
  limitFileSizeBox_ = MakeCheckBox("LimitFileSizeBox", &Choices::LimitFileSize);
  connect(limitFileSizeBox_, &QCheckBox::toggled, this, &TMainForm::UpdateControls);
  // Named by the box before it: "At most".
  maxFileSizeEdit_ =
      MakeNumberEdit("MaxFileSizeEdit", &Choices::MaxFileSize, CoreText(ChoiceRowOf(&Choices::LimitFileSize).Text));
  maxFileSizeEdit_->setSuffix(tr(" KB"));
  subsamplingLabel_ = Named(new QLabel(tr("Colour")), "SubsamplingLabel");
  subsamplingBox_ = Named(new QComboBox, "SubsamplingBox");
  subsamplingBox_->addItems(ItemTexts(&Choices::Subsampling));
  subsamplingBox_->setToolTip(
      tr("4:2:0 keeps colour once for every 2 × 2 pixels, 4:4:4 at every pixel:\n"
         "crisper colour edges in a larger file."));

  auto* rows = LayOutFrame(new QVBoxLayout, qualityFrame_);
  auto* quality = new QHBoxLayout;
  quality->addWidget(qualitySlider_, 1);
  quality->addWidget(qualityEdit_, 0, Qt::AlignTop);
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
  // The bar and the hint (or the last results) share one place: the bar
  // shows only while a batch runs.
  progressBar_ = Named(new QProgressBar, "Progress");
  progressBar_->setAccessibleName(tr("Progress"));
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
  openOutputFolderButton_ = Named(new QPushButton(tr("Open folder")), "OpenOutputFolderBtn");
  openOutputFolderButton_->setToolTip(tr("Show the folder of the outputs in the file manager"));
  connect(openOutputFolderButton_, &QPushButton::clicked, this, &TMainForm::OpenOutputFolder);
  auto* row = new QGridLayout;
  row->addWidget(resultLine_, 0, 0);
  row->addWidget(progressBar_, 0, 0, 1, 2, Qt::AlignVCenter);
  row->addWidget(openOutputFolderButton_, 0, 1, Qt::AlignVCenter);
  row->setColumnStretch(0, 1);
  // As tall with the button as without it: the frames above keep their place.
  row->setRowMinimumHeight(0, openOutputFolderButton_->sizeHint().height());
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
  stopButton_ = Named(new QPushButton(tr("Stop (Esc)")), "StopBtn");
  stopButton_->setToolTip(tr("Stop after the photos in hand"));
  connect(stopButton_, &QPushButton::clicked, this, &TMainForm::StopBatch);
  auto* row = new QHBoxLayout;
  row->setSpacing(Scaled(4));
  for (QWidget* button : {aboutButton_, openButton_, openFolderButton_, quitButton_, stopButton_})
    row->addWidget(button);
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
  controls_.Bind(boxWidthEdit_, &Choices::BoxWidth);
  controls_.Bind(boxHeightEdit_, &Choices::BoxHeight);
  controls_.Bind(percentEdit_, &Choices::Percent);
  controls_.Bind(filterBox_, &Choices::Filter);
  controls_.Bind(scaleBox_, &Choices::Scale);
  controls_.Bind(qualitySlider_, &Choices::Quality);
  controls_.Bind(maxFileSizeEdit_, &Choices::MaxFileSize);
  controls_.Bind(subsamplingBox_, &Choices::Subsampling);
  controls_.Show(Choices{});
  connect(qualitySlider_, &QSlider::valueChanged, this, &TMainForm::ShowQualityBand);
}

void TMainForm::NameTheFields() {
  // A label names its field and its letter moves the focus there; a field
  // in a frame of its own is named by the frame.
  additionLabel_->setBuddy(additionEdit_);
  saveInLabel_->setBuddy(outputFolderEdit_);
  scaleLabel_->setBuddy(scaleBox_);
  subsamplingLabel_->setBuddy(subsamplingBox_);
  keepMetadataLabel_->setBuddy(keepMetadataBox_);
  for (auto [label, field] : {std::pair<QLabel*, QWidget*>{additionLabel_, additionEdit_},
                              {saveInLabel_, outputFolderEdit_},
                              {scaleLabel_, scaleBox_},
                              {subsamplingLabel_, subsamplingBox_},
                              {keepMetadataLabel_, keepMetadataBox_}})
    field->setAccessibleName(label->text().chopped(label->text().endsWith(':') ? 1 : 0));
  filterBox_->setAccessibleName(NameOf(filterFrame_->title()));
  qualitySlider_->setAccessibleName(NameOf(qualityFrame_->title()));
  // The buttons of the bottom row and the labels first, their letters their
  // own; then top to bottom. The two pages, never shown at once, share
  // their letters.
  std::vector<QWidget*> first = {quitButton_,  stopButton_,    openButton_,  openFolderButton_,
                                 aboutButton_, additionLabel_, saveInLabel_, subsamplingLabel_};
  // The preset box's own ("&Preset:", "&Resize") keep theirs.
  for (QLabel* label : presetBox_->findChildren<QLabel*>()) first.push_back(label);
  for (QPushButton* button : presetBox_->findChildren<QPushButton*>()) first.push_back(button);
  const QSet<QChar> firm = GiveMnemonics(first);
  const QSet<QChar> taken =
      GiveMnemonics({additionInFrontButton_, additionAtEndButton_, chooseOutputFolderButton_, besideOriginalsButton_,
                     keepDateBox_, autoOrientBox_, neverEnlargeBox_, keepProfileBox_, keepMetadataLabel_, linearLightBox_,
                     limitFileSizeBox_, openOutputFolderButton_, askAgainButton_},
                    firm, firm);
  std::vector<QWidget*> resizeModes;
  for (QAbstractButton* button : resizeToButtons_->buttons()) resizeModes.push_back(button);
  GiveMnemonics(resizeModes, taken, firm);
  GiveMnemonics({scaleLabel_, fastDctBox_, dontUpsampleBox_, onePassBox_}, taken, firm);
}

void TMainForm::SetTabOrder() {
  // Top to bottom, each row left to right; the pages' own controls between
  // the page control and the " Photo " frame.
  QWidget* order[] = {additionEdit_,
                      additionInFrontButton_,
                      additionAtEndButton_,
                      outputFolderEdit_,
                      chooseOutputFolderButton_,
                      besideOriginalsButton_,
                      keepDateBox_,
                      askAgainButton_,
                      pages_,
                      resizeToButtons_->button(0),
                      resizeToButtons_->button(1),
                      resizeToButtons_->button(2),
                      resizeToButtons_->button(3),
                      resizeToButtons_->button(4),
                      resizeToButtons_->button(5),
                      sizeEdit_,
                      boxWidthEdit_,
                      percentEdit_,
                      boxHeightEdit_,
                      filterBox_,
                      scaleBox_,
                      fastDctBox_,
                      dontUpsampleBox_,
                      onePassBox_,
                      autoOrientBox_,
                      neverEnlargeBox_,
                      keepProfileBox_,
                      keepMetadataBox_,
                      linearLightBox_,
                      qualitySlider_,
                      qualityEdit_,
                      limitFileSizeBox_,
                      maxFileSizeEdit_,
                      subsamplingBox_,
                      openOutputFolderButton_,
                      aboutButton_,
                      openButton_,
                      openFolderButton_,
                      quitButton_,
                      stopButton_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::SizeTheWindow() {
  // The frames' whole height where the screen has room for it; the
  // smallest window still shows the status row, the buttons and a part of
  // the frames; no wider than twice the column, no taller than all of it.
  // Sizes as the style sheet makes them, without the rows hidden before
  // the window first shows.
  ensurePolished();
  for (QLayout* each : findChildren<QLayout*>()) each->invalidate();
  layout()->activate();
  const QSize frames = frames_->widget()->sizeHint();
  const int rest = centralWidget()->sizeHint().height() - frames_->sizeHint().height();
  const int scrollBar = frames_->verticalScrollBar()->sizeHint().width();
  const QSize whole(std::max(frames.width() + scrollBar, centralWidget()->sizeHint().width()), frames.height() + rest);
  // The least width is the layout's, so that it follows the fonts.
  frames_->setMinimumWidth(frames_->widget()->minimumSizeHint().width() + scrollBar);
  setMinimumHeight(rest + Scaled(120));
  setMaximumSize(2 * whole.width(), whole.height());
  const QScreen* shown = screen();
  if (shown == nullptr) return resize(whole);
  const QRect room = shown->availableGeometry();
  const QSize decoration = frameGeometry().size() - geometry().size();
  resize(whole.boundedTo(room.size() - decoration).expandedTo(minimumSize()));
  // A stored place that would put a part of the window, and so perhaps its
  // buttons, off the screen moves it in as far as that takes.
  const QSize outer = size() + decoration;
  move(std::clamp(x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
       std::clamp(y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
}

void TMainForm::UpdateControls() {
  const auto mode = static_cast<ResizeSide>(resizeToButtons_->checkedId());
  // The two box modes share the box.
  const bool box = mode == ResizeSide::Box || mode == ResizeSide::Fill;
  sizeNumbers_->setCurrentWidget(box ? boxWidthEdit_ : mode == ResizeSide::Percent ? percentEdit_ : sizeEdit_);
  boxHeightEdit_->setVisible(box);
  SetFrameTitle(sizeFrame_, mode == ResizeSide::Percent ? tr(" Percent ") : tr(" Pixels "));
  besideOriginalsButton_->setEnabled(!outputFolderEdit_->text().isEmpty());
  maxFileSizeEdit_->setEnabled(limitFileSizeBox_->isChecked());
  // While a batch runs, the agreement is its own and its thread may set
  // it: the line shows it as it stood until the batch has ended.
  if (!runner_->Busy()) {
    overwriteLabel_->setVisible(runner_->OverwriteConfirmed());
    askAgainButton_->setVisible(runner_->OverwriteConfirmed());
  }
  askAgainButton_->setEnabled(!busy_);
  // Of the controls that share a place, the one going hides before the one
  // coming shows: both at once would widen the window for good.
  QWidget* status[] = {resultLine_, progressBar_};
  QWidget* lastButton[] = {quitButton_, stopButton_};
  status[!busy_]->hide();
  lastButton[!busy_]->hide();
  status[busy_]->show();
  lastButton[busy_]->show();
  openOutputFolderButton_->setVisible(!busy_ && !results_.empty() && !results_.back().Outcome.Folders.empty());
  stopButton_->setEnabled(!stopRequested_);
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
  SetFrameTitle(qualityFrame_, QualityBand(quality));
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
  // Every photo the program reads, its extension as written in lower case
  // and in upper case (the dialog matches the letter case).
  QStringList patterns;
  for (const std::string& extension : PhotoExtensions()) {
    patterns << QStringLiteral("*") + QString::fromStdString(extension);
    patterns << QStringLiteral("*") + QString::fromStdString(extension).toUpper();
  }
  dialog->setNameFilters({tr("Photos (%1)").arg(patterns.join(QLatin1Char(' '))), tr("All files (*)")});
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

void TMainForm::WriteBesideOriginals() {
  outputFolderEdit_->clear();
}

void TMainForm::TakeTypedOutputFolder() {
  // Pasted text often brings a blank or a line break at its ends.
  QString folder = outputFolderEdit_->text().trimmed();
  if (const QUrl url(folder); url.isLocalFile()) folder = url.toLocalFile();
  if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/"))) folder = QDir::homePath() + folder.mid(1);
  if (!folder.isEmpty()) folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  if (folder != outputFolderEdit_->text()) outputFolderEdit_->setText(folder);
}

void TMainForm::AskAgainBeforeOverwriting() {
  if (runner_->Busy()) return;
  runner_->SetOverwriteConfirmed(false);
  UpdateControls();
}

void TMainForm::OpenOutputFolder() {
  if (results_.empty()) return;
  const QString folder = BatchOutputFolder(results_.back().Outcome);
  // Whether the desktop has a file manager is not examined: without one
  // nothing opens and the window stays as it is.
  if (!folder.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TMainForm::StopBatch() {
  if (!runner_->Busy()) return;
  stopRequested_ = true;
  runner_->StopAfterFilesInProgress();
  runner_->DropWaiting();
  UpdateControls();
}

void TMainForm::TakeDroppedNames(const std::vector<std::string>& names) {
  runner_->Start(names);
}

void TMainForm::HoldPhotos(std::vector<std::string> names) {
  presetBox_->HoldPhotos(std::move(names));
}

// --- What the batch runner asks and tells --------------------------------

bool TMainForm::AskOverwrite(const std::vector<std::string>& names) {
  const TReplacedOriginals replaced = ReplacedOriginals(names, ReadChoices());
  QMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Do you want to overwrite the files?"),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("OverwriteBox"));
  const QString folder = FileNameText(PrintableText(replaced.Folder));
  box.setInformativeText(
      replaced.Count == 1
          ? tr("1 original in %1 would be replaced by its output.").arg(folder)
          : tr("%1 originals in %2 would be replaced by their outputs.").arg(replaced.Count).arg(folder));
  // Replacing originals cannot be undone: Enter keeps them.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool TMainForm::AskReplaceExisting(const std::string& question) {
  return QMessageBox::question(this, tr("Confirm"), QString::fromStdString(question),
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

void TMainForm::ShowResults() {
  QStringList lines;
  QStringList folders;
  for (const TShownResult& result : results_) {
    const auto failed = std::count_if(result.Outcome.Failures.begin(), result.Outcome.Failures.end(),
                                      [](const FileFailure& failure) { return !failure.FileName.empty(); });
    const QString lead =
        result.PhotosToResize < 0
            ? QString()
            : tr("Stopped after %1 of %2").arg(result.Outcome.Processed + failed).arg(result.PhotosToResize);
    const QString line =
        BatchResultLine(result.Outcome, resultLine_->fontMetrics(), resultLine_->contentsRect().width(), lead);
    if (line.isEmpty()) continue;
    lines.append(line);
    if (const QString shown = BatchResultFolders(result.Outcome); !shown.isEmpty()) folders.append(shown);
  }
  resultLine_->setText(lines.isEmpty() ? DropHint() : lines.join('\n'));
  resultLine_->setForegroundRole(lines.isEmpty() ? QPalette::PlaceholderText : QPalette::WindowText);
  resultLine_->setToolTip(folders.join('\n'));
}

void TMainForm::ShowBatchEnd(const BatchOutcome& outcome, const std::vector<TReportLine>& report) {
  // A batch that waited behind this one starts next and adds its line
  // below this one's; any other batch starts the lines anew.
  if (!resultsGoOn_) results_.clear();
  TShownResult result{outcome};
  if (outcome.Interrupted)
    result.PhotosToResize = static_cast<long>(PhotosToResize(runner_->BatchNames(), ReadChoices()).size());
  results_.push_back(result);
  if (results_.size() > kResultLinesShown) results_.erase(results_.begin());
  resultsGoOn_ = runner_->Busy() && !closeRequested_;
  stopRequested_ = false;
  ShowResults();
  UpdateControls();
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

bool TMainForm::AskStopAndQuit() {
  QMessageBox box(QMessageBox::Question, kTitle, tr("Photos are being resized. Stop and quit?"),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("StopAndQuitBox"));
  box.setInformativeText(tr("The photos in hand are finished first; no other photo is started."));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TMainForm::showEvent(QShowEvent* event) {
  if (!sized_) SizeTheWindow();
  sized_ = true;
  QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // During a batch the window asks once; after a Yes it closes when the
  // files in hand are done (ShowBatchEnd), nothing left half-written.
  if (runner_->Busy() && (closeRequested_ || !AskStopAndQuit())) {
    event->ignore();
    return;
  }
  if (runner_->Busy()) {
    closeRequested_ = true;
    StopBatch();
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
    // A popup (an open combo list) takes its own Escape first. During a
    // batch Escape stops it; only an idle window closes.
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this) {
      if (runner_->Busy())
        StopBatch();
      else
        close();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
