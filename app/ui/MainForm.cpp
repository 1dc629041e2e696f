// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "app/ui/FixedLayout.h"
#include "app/ui/PresetBox.h"
#include "files/PrintableText.h"

namespace {

// The program's name: no word to translate.
const QString kTitle = QStringLiteral("Skalora - Resize");

// The hint where the result line stands while no batch has run.
QString DropHint() { return TMainForm::tr("Drop JPEG photos here"); }

// The window's width, in pixels of the 8-point font it was drawn for
// (TFixedLayout).
constexpr int kClientWidth = 241;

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

}  // namespace

TMainForm::TMainForm(MainFormOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
  BatchJobs jobs = DefaultBatchJobs(jobSetup_);
  if (options_.Jobs.StartBatch) jobs.StartBatch = options_.Jobs.StartBatch;
  if (options_.Jobs.NewWorker) jobs.NewWorker = options_.Jobs.NewWorker;
  runner_ = new TBatchRunner(std::move(jobs), options_.Workers > 0 ? options_.Workers : DefaultWorkerCount(),
                             {[this] { return ReadChoices(); }, [this] { return AskOverwrite(); }}, this);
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

  // Margins, spacings and the column's width are drawn for an 8-point font
  // and grow with the desktop's, and as the longest check box texts need
  // (the longest of the pages, the longest and the right one of the
  // " Photo " frame, in the room each had); the layouts place everything,
  // and a longer text widens its row.
  TFixedLayout scale(font());
  scale.FitText(font(), CoreText(ChoiceRowOf(&Choices::DontUpsample).Text), 183, 24);
  scale.FitText(font(), CoreText(ChoiceRowOf(&Choices::KeepMetadata).Text), 209, 24);
  scale.FitText(font(), CoreText(ChoiceRowOf(&Choices::NeverEnlarge).Text), 113, 24);
  auto s = [&scale](int pixels) { return scale.Scaled(pixels); };

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);
  // Every frame an etched line with its title standing on it.
  client->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 2px groove palette(mid); margin-top: 0.6em; }"
      "QGroupBox::title { subcontrol-origin: margin; left: %1px; padding: 0px;"
      " background-color: palette(window); }").arg(s(6)));

  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  auto frame = [&](const char* name, const QString& title) { return named(new QGroupBox(title), name); };
  // A frame's own layout, its content clear of the line and the title.
  auto inFrame = [&](auto* layout, QWidget* frame) {
    frame->setLayout(layout);
    layout->setContentsMargins(s(8), s(6), s(8), s(8));
    layout->setSpacing(s(4));
    return layout;
  };
  // A check box with its row's text and tooltip, bound to its choice.
  auto check = [&](const char* name, bool Choices::*field) {
    const ChoiceRow& row = ChoiceRowOf(field);
    auto* box = named(new QCheckBox(CoreText(row.Text)), name);
    if (row.ToolTip != nullptr) box->setToolTip(CoreText(row.ToolTip));
    controls_.Bind(box, field);
    return box;
  };
  // Radio buttons for a list's items, in a group bound to its choice.
  auto radios = [&](QButtonGroup*& group, auto Choices::*field) {
    group = new QButtonGroup(this);
    std::vector<QRadioButton*> buttons;
    for (const ChoiceItem& item : ChoiceRowOf(field).Items) {
      buttons.push_back(new QRadioButton(CoreText(item.Text)));
      group->addButton(buttons.back(), static_cast<int>(buttons.size()) - 1);
    }
    controls_.Bind(group, field);
    return buttons;
  };

  // " Output ": the addition and where it goes, the folder, the date.
  OutputBevel = frame("OutputBevel", tr(" Output "));
  Label3 = named(new QLabel(tr("Add to Filename:")), "Label3");
  AddtoFileEdit = named(new QLineEdit(QStringLiteral("# ")), "AddtoFileEdit");
  const auto places = radios(additionPlaceButtons_, &Choices::AdditionAt);
  AddInFrontBtn = named(places[0], "AddInFrontBtn");
  AddAtEndBtn = named(places[1], "AddAtEndBtn");
  SaveInLabel = named(new QLabel(tr("Save in:")), "SaveInLabel");
  OutputFolderEdit = named(new QLineEdit, "OutputFolderEdit");
  OutputFolderEdit->setReadOnly(true);
  OutputFolderEdit->setPlaceholderText(tr("beside the originals"));
  ChooseFolderBtn = named(new QPushButton(tr("Choose ...")), "ChooseFolderBtn");
  ChooseFolderBtn->setToolTip(tr("Choose the folder that takes every output"));
  connect(ChooseFolderBtn, &QPushButton::clicked, this, &TMainForm::ChooseFolderBtnClick);
  BesideOriginalsBtn = named(new QPushButton(tr("Beside originals")), "BesideOriginalsBtn");
  BesideOriginalsBtn->setToolTip(tr("Write each output beside its original again"));
  connect(BesideOriginalsBtn, &QPushButton::clicked, this, &TMainForm::BesideOriginalsBtnClick);
  connect(OutputFolderEdit, &QLineEdit::textChanged, this,
          [this](const QString& folder) { BesideOriginalsBtn->setEnabled(!folder.isEmpty()); });
  KeepDateBox = check("KeepDateBox", &Choices::KeepDate);
  auto* output = inFrame(new QGridLayout, OutputBevel);
  output->addWidget(Label3, 0, 0);
  output->addWidget(AddtoFileEdit, 0, 1, 1, 2);
  output->addWidget(AddInFrontBtn, 1, 1);
  output->addWidget(AddAtEndBtn, 1, 2);
  output->addWidget(SaveInLabel, 2, 0);
  output->addWidget(OutputFolderEdit, 2, 1, 1, 2);
  output->addWidget(ChooseFolderBtn, 3, 0);
  output->addWidget(BesideOriginalsBtn, 3, 1, 1, 2);
  output->addWidget(KeepDateBox, 4, 0, 1, 3);

  // The pages.
  PageControl = named(new QTabWidget, "PageControl");
  // As tall as the window was drawn with it, whichever page is shorter.
  PageControl->setMinimumHeight(s(169));
  Free = named(new QWidget, "Free");
  // Pages in the window's colour, like the titles on their frames.
  Free->setAutoFillBackground(true);
  ResizeGroup = frame("ResizeGroup", tr(" Resize to "));
  auto* resizeLayout = inFrame(new QVBoxLayout, ResizeGroup);
  resizeLayout->setSpacing(0);
  for (QRadioButton* button : radios(resizeButtons_, &Choices::ResizeTo)) resizeLayout->addWidget(button);
  Bevel1 = frame("Bevel1", tr(" Pixels "));
  SizeEdit = named(new QSpinBox, "SizeEdit");
  SizeEdit->setRange(ChoiceRowOf(&Choices::Size).Min, ChoiceRowOf(&Choices::Size).Max);
  SizeEdit->setSingleStep(100);
  // "Inside box" and "Fill box" take a second number, the box's height.
  BoxHeightEdit = named(new QSpinBox, "BoxHeightEdit");
  BoxHeightEdit->setRange(ChoiceRowOf(&Choices::BoxHeight).Min, ChoiceRowOf(&Choices::BoxHeight).Max);
  BoxHeightEdit->setSingleStep(100);
  BoxHeightEdit->setPrefix(QStringLiteral("× "));
  auto* pixels = inFrame(new QVBoxLayout, Bevel1);
  pixels->addWidget(SizeEdit);
  pixels->addWidget(BoxHeightEdit);
  pixels->addStretch();
  connect(resizeButtons_, &QButtonGroup::idToggled, this, [this] { ShowSizeFields(); });
  Bevel5 = frame("Bevel5", tr(" Filter "));
  FilterBox = named(new QComboBox, "FilterBox");
  FilterBox->addItems(ItemTexts(&Choices::Filter));
  inFrame(new QVBoxLayout, Bevel5)->addWidget(FilterBox);
  auto* resample = new QGridLayout(Free);
  resample->setContentsMargins(s(6), s(2), s(6), s(6));
  resample->setSpacing(s(6));
  resample->addWidget(ResizeGroup, 0, 0);
  resample->addWidget(Bevel1, 0, 1);
  resample->addWidget(Bevel5, 1, 0, 1, 2);
  resample->setRowStretch(2, 1);
  PageControl->addTab(Free, PageCaption(Page::Resample));

  TabSheet2 = named(new QWidget, "TabSheet2");
  TabSheet2->setAutoFillBackground(true);
  Bevel6 = frame("Bevel6", tr(" Using IJG library "));
  StaticText1 = named(new QLabel(tr("Scale Ratio")), "StaticText1");
  djpegBox = named(new QComboBox, "djpegBox");
  djpegBox->addItems(ItemTexts(&Choices::Scale));
  auto* scaleRow = inFrame(new QHBoxLayout, Bevel6);
  scaleRow->addWidget(StaticText1);
  scaleRow->addWidget(djpegBox, 1);
  Bevel7 = frame("Bevel7", tr(" Options for even more speed"));
  FastDctBox = check("FastDctBox", &Choices::FastDct);
  DontUpsampleBox = check("DontUpsampleBox", &Choices::DontUpsample);
  OnePassBox = check("OnePassBox", &Choices::OnePass);
  auto* speed = inFrame(new QVBoxLayout, Bevel7);
  for (QWidget* box : {FastDctBox, DontUpsampleBox, OnePassBox}) speed->addWidget(box);
  auto* fixedRatio = new QVBoxLayout(TabSheet2);
  fixedRatio->setContentsMargins(s(6), s(2), s(6), s(6));
  fixedRatio->setSpacing(s(6));
  fixedRatio->addWidget(Bevel6);
  fixedRatio->addWidget(Bevel7);
  fixedRatio->addStretch();
  PageControl->addTab(TabSheet2, PageCaption(Page::FixedRatio));

  // While no page is active (a hand-edited settings file), a blank page
  // without a tab stands in.
  noPage_ = new QWidget;
  PageControl->addTab(noPage_, QString());
  PageControl->setTabVisible(2, false);

  // What a photo carries beside its pixels, for both pages.
  PhotoBevel = frame("PhotoBevel", tr(" Photo "));
  AutoOrientBox = check("AutoOrientBox", &Choices::AutoOrient);
  NeverEnlargeBox = check("NeverEnlargeBox", &Choices::NeverEnlarge);
  KeepProfileBox = check("KeepProfileBox", &Choices::KeepProfile);
  KeepMetadataBox = check("KeepMetadataBox", &Choices::KeepMetadata);
  controls_.BindHalfChecked(KeepMetadataBox, &Choices::StripLocation);  // "all but the location"
  LinearLightBox = check("LinearLightBox", &Choices::LinearLight);
  auto* photo = inFrame(new QGridLayout, PhotoBevel);
  photo->addWidget(AutoOrientBox, 0, 0);
  photo->addWidget(NeverEnlargeBox, 0, 1);
  photo->addWidget(KeepProfileBox, 1, 0, 1, 2);
  photo->addWidget(KeepMetadataBox, 2, 0, 1, 2);
  photo->addWidget(LinearLightBox, 3, 0, 1, 2);

  // The quality, its number in a sunken box beside the slider.
  Bevel2 = frame("Bevel2", tr(" JPEG-Quality "));
  JPEGQualSlider = named(new QSlider(Qt::Horizontal), "JPEGQualSlider");
  JPEGQualSlider->setRange(ChoiceRowOf(&Choices::Quality).Min, ChoiceRowOf(&Choices::Quality).Max);
  JPEGQualSlider->setTickPosition(QSlider::TicksBelow);
  JPEGQualSlider->setTickInterval(10);
  // Tall enough for its tick marks below the groove.
  JPEGQualSlider->setMinimumHeight(s(33));
  Bevel3 = named(new QFrame, "Bevel3");
  Bevel3->setFrameShape(QFrame::Panel);
  Bevel3->setFrameShadow(QFrame::Sunken);
  JPGQualLabel = named(new QLabel(QString::number(Choices{}.Quality)), "JPGQualLabel");
  JPGQualLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for "100" whatever the number shows.
  JPGQualLabel->setMinimumWidth(JPGQualLabel->fontMetrics().horizontalAdvance(QStringLiteral("100")));
  Bevel3->setMinimumSize(s(33), s(25));
  auto* number = new QHBoxLayout(Bevel3);
  number->setContentsMargins(s(3), s(2), s(3), s(2));
  number->addWidget(JPGQualLabel);
  auto* qualityRows = inFrame(new QVBoxLayout, Bevel2);
  auto* quality = new QHBoxLayout;
  quality->addWidget(JPEGQualSlider, 1);
  quality->addWidget(Bevel3, 0, Qt::AlignTop);
  qualityRows->addLayout(quality);
  LimitFileSizeBox = check("LimitFileSizeBox", &Choices::LimitFileSize);
  MaxFileSizeEdit = named(new QSpinBox, "MaxFileSizeEdit");
  MaxFileSizeEdit->setRange(ChoiceRowOf(&Choices::MaxFileSize).Min, ChoiceRowOf(&Choices::MaxFileSize).Max);
  MaxFileSizeEdit->setSuffix(tr(" KB"));
  MaxFileSizeEdit->setSingleStep(100);
  connect(LimitFileSizeBox, &QCheckBox::toggled, MaxFileSizeEdit, &QWidget::setEnabled);
  SubsamplingLabel = named(new QLabel(tr("Colour")), "SubsamplingLabel");
  SubsamplingBox = named(new QComboBox, "SubsamplingBox");
  SubsamplingBox->addItems(ItemTexts(&Choices::Subsampling));
  SubsamplingBox->setToolTip(tr("4:2:0 keeps colour once for every 2 × 2 pixels, 4:4:4 at every pixel:\n"
                                "crisper colour edges in a larger file."));
  auto* limits = new QHBoxLayout;
  limits->addWidget(LimitFileSizeBox);
  limits->addWidget(MaxFileSizeEdit);
  limits->addStretch(1);
  limits->addWidget(SubsamplingLabel);
  limits->addWidget(SubsamplingBox);
  qualityRows->addLayout(limits);

  // The bar and the hint (or the last result) share one place: the bar
  // shows only while a batch runs.
  Progress = named(new QProgressBar, "Progress");
  // "12 of 40 — 30%" on the bar: tall enough for a line of text.
  Progress->setTextVisible(true);
  Progress->setAlignment(Qt::AlignCenter);
  Progress->setFixedHeight(std::max(s(12), Progress->fontMetrics().height() + s(2)));
  ShowProgress(runner_->Progress());
  StatusLabel = named(new QLabel(DropHint()), "StatusLabel");
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setForegroundRole(QPalette::PlaceholderText);  // the quieter colour of a hint
  // A long result is shortened to the row (BatchResultLine), never widens it.
  StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Progress->hide();
  auto* status = new QGridLayout;
  status->addWidget(StatusLabel, 0, 0);
  status->addWidget(Progress, 0, 0, Qt::AlignVCenter);

  Button1 = named(new QPushButton(tr("About ...")), "Button1");
  connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
  OpenBtn = named(new QPushButton(tr("Open ...")), "OpenBtn");
  OpenBtn->setToolTip(tr("Choose JPEG photos to resize (Ctrl+O)"));
  connect(OpenBtn, &QPushButton::clicked, this, &TMainForm::OpenBtnClick);
  OpenFolderBtn = named(new QPushButton(tr("Open folder ...")), "OpenFolderBtn");
  OpenFolderBtn->setToolTip(tr("Choose a folder: the photos in it and in its subfolders"));
  connect(OpenFolderBtn, &QPushButton::clicked, this, &TMainForm::OpenFolderBtnClick);
  auto* openShortcut = new QShortcut(QKeySequence::Open, this);
  connect(openShortcut, &QShortcut::activated, this, &TMainForm::OpenBtnClick);
  QuitBtn = named(new QPushButton(tr("Quit (Esc)")), "QuitBtn");
  connect(QuitBtn, &QPushButton::clicked, this, &TMainForm::QuitBtnClick);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(s(4));
  for (QWidget* button : {Button1, OpenBtn, OpenFolderBtn, QuitBtn}) buttons->addWidget(button);

  // One column, as wide as the window was drawn, top to bottom.
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(s(8), s(2), s(8), s(6));
  column->setSpacing(s(8));
  // A preset's choices that no control shows (the encoding's) are kept
  // with those the settings file gave.
  PresetBox = new TPresetBox(settingsPath_, [this] { return ReadChoices(); }, [this](const Choices& choices) {
    stored_ = choices;
    controls_.Show(choices);
  });
  connect(PresetBox, &TPresetBox::ResizeHeld, this, &TMainForm::DropFileTargetDrop);
  column->addWidget(PresetBox);
  for (QWidget* part : {static_cast<QWidget*>(OutputBevel), static_cast<QWidget*>(PageControl),
                        static_cast<QWidget*>(PhotoBevel), static_cast<QWidget*>(Bevel2)})
    column->addWidget(part);
  column->addLayout(status);
  column->addLayout(buttons);
  client->setMinimumWidth(s(kClientWidth));

  // The other controls bound to their choices (check boxes and radio
  // groups are bound where they are made), and the defaults shown. The
  // quality read-out follows the slider from here on, so it keeps its
  // caption until the slider first moves away from the default.
  controls_.Bind(AddtoFileEdit, &Choices::Addition);
  controls_.Bind(OutputFolderEdit, &Choices::OutputFolder);
  controls_.Bind<Page>(
      &Choices::ActivePage, [this](Page page) { SetActivePage(page); }, [this] { return ActivePage(); });
  controls_.Bind(SizeEdit, &Choices::Size);
  controls_.Bind(BoxHeightEdit, &Choices::BoxHeight);
  controls_.Bind(FilterBox, &Choices::Filter);
  controls_.Bind(djpegBox, &Choices::Scale);
  controls_.Bind(JPEGQualSlider, &Choices::Quality);
  controls_.Bind(MaxFileSizeEdit, &Choices::MaxFileSize);
  controls_.Bind(SubsamplingBox, &Choices::Subsampling);
  controls_.Show(Choices{});
  ShowSizeFields();
  MaxFileSizeEdit->setEnabled(LimitFileSizeBox->isChecked());
  BesideOriginalsBtn->setEnabled(false);
  connect(JPEGQualSlider, &QSlider::valueChanged, this, &TMainForm::JPEGQualSliderChange);
  SetTabOrder();

  Timer = named(new QTimer(this), "Timer");
  Timer->setInterval(200);
  connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);

  // Escape closes the window whichever control has the focus.
  qApp->installEventFilter(this);
  // Line edits, the spin box and the combo boxes would take dropped files
  // as text; here they are for the window.
  for (auto* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);

  // A fixed-size window, as large as its layout asks, from the start.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->activate();
  PresetBox->WatchControls(this);
}

void TMainForm::ShowSizeFields() {
  const auto mode = static_cast<ResizeSide>(resizeButtons_->checkedId());
  // The box's height shows only for the box; its place stays, so the frame
  // keeps its size as the mode changes.
  QSizePolicy policy = BoxHeightEdit->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  BoxHeightEdit->setSizePolicy(policy);
  BoxHeightEdit->setVisible(mode == ResizeSide::Box || mode == ResizeSide::Fill);
  SizeEdit->setSuffix(mode == ResizeSide::Percent ? QStringLiteral(" %") : QString());
}

void TMainForm::SetTabOrder() {
  // Top to bottom, each row left to right; the pages' own controls between
  // the page control and the " Photo " frame.
  QWidget* order[] = {AddtoFileEdit, AddInFrontBtn, AddAtEndBtn, ChooseFolderBtn, BesideOriginalsBtn, KeepDateBox,
                      PageControl, resizeButtons_->button(0), resizeButtons_->button(1), resizeButtons_->button(2),
                      resizeButtons_->button(3), resizeButtons_->button(4), resizeButtons_->button(5), SizeEdit,
                      BoxHeightEdit, FilterBox, djpegBox, FastDctBox, DontUpsampleBox, OnePassBox, AutoOrientBox,
                      NeverEnlargeBox, KeepProfileBox, KeepMetadataBox, LinearLightBox, JPEGQualSlider,
                      LimitFileSizeBox, MaxFileSizeEdit, SubsamplingBox, Button1, OpenBtn, OpenFolderBtn, QuitBtn};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::FormCreate() {
  ApplySettings();
  PresetBox->ShowMatchingPreset();
  setAcceptDrops(true);
  const ToolPaths tools = FindTools(options_.ToolDirectory, *options_.SearchPath);
  jobSetup_->DjpegPath = tools.DjpegPath;
  jobSetup_->CjpegPath = tools.CjpegPath;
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

void TMainForm::ApplySettings() {
  const StoredSettings s = ReadSettings(settingsPath_, settingsNotes_);
  move(s.Left, s.Top);
  // The slider tells the quality read-out only when the stored quality
  // differs from the default it stands on.
  controls_.Show(s);
  runner_->SetOverwriteConfirmed(s.Overwrite);
  stored_ = s;
}

int TMainForm::ActivePageIndex() const { return static_cast<int>(ActivePage()); }

const TProgress& TMainForm::ProgressModel() const { return runner_->Progress(); }

bool TMainForm::OverwriteConfirmed() const { return runner_->OverwriteConfirmed(); }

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
  Bevel2->setTitle(QualityBand(position));
}

void TMainForm::Button1Click() {
  if (infoForm_ != nullptr) {
    infoForm_->exec();
    return;
  }
  QMessageBox::about(this, kTitle, tr("Skalora - Resize\nResizes JPEG photos in batches."));
}

void TMainForm::QuitBtnClick() { close(); }

void TMainForm::StartOpenFolder() {
  if (openFolder_.isEmpty()) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    openFolder_ = QDir(pictures).exists() ? pictures : QDir::homePath();
  }
}

void TMainForm::OpenBtnClick() {
  StartOpenFolder();
  auto* dialog = new QFileDialog(this, tr("Choose JPEG photos"), openFolder_);
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters({tr("JPEG photos (*.jpg *.JPG *.jpeg *.JPEG)"), tr("All files (*)")});
  connect(dialog, &QFileDialog::filesSelected, this, [this, dialog](const QStringList& files) {
    openFolder_ = dialog->directory().absolutePath();
    std::vector<std::string> names;
    for (const QString& file : files) names.push_back(FileNameBytes(file));
    if (!names.empty()) DropFileTargetDrop(names);
  });
  // Window-modal, without an event loop of its own.
  dialog->open();
}

void TMainForm::OpenFolderBtnClick() {
  StartOpenFolder();
  auto* dialog = new QFileDialog(this, tr("Choose a folder of JPEG photos"), openFolder_);
  dialog->setObjectName(QStringLiteral("OpenFolderDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
    openFolder_ = QDir::cleanPath(folder);
    DropFileTargetDrop({FileNameBytes(openFolder_)});
  });
  // Window-modal, without an event loop of its own.
  dialog->open();
}

void TMainForm::ChooseFolderBtnClick() {
  QString start = OutputFolderEdit->text();
  if (start.isEmpty()) start = openFolder_.isEmpty() ? QDir::homePath() : openFolder_;
  auto* dialog = new QFileDialog(this, tr("Choose the folder for the outputs"), start);
  dialog->setObjectName(QStringLiteral("FolderDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  connect(dialog, &QFileDialog::fileSelected, this,
          [this](const QString& folder) { OutputFolderEdit->setText(QDir::cleanPath(folder)); });
  // Window-modal, without an event loop of its own.
  dialog->open();
}

void TMainForm::BesideOriginalsBtnClick() { OutputFolderEdit->clear(); }

void TMainForm::ShowSettingsNotes() {
  QString text = tr("These settings were not used as they stand:") + '\n';
  for (const std::string& note : settingsNotes_) text += "\n" + QString::fromStdString(note);
  auto* box = new QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("SettingsBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void TMainForm::TimerTimer() {
  Timer->stop();
  if (!settingsNotes_.empty()) ShowSettingsNotes();
  runner_->Start(options_.CommandLine);
}

void TMainForm::DropFileTargetDrop(const std::vector<std::string>& names) { runner_->Start(names); }

// --- What the batch runner asks and tells --------------------------------

bool TMainForm::AskOverwrite() {
  return QMessageBox::question(this, tr("Confirm"), tr("Do you want to overwrite the files?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMainForm::ShowProgress(const TProgress& progress) {
  // A range of 0..0 would make QProgressBar run its busy animation; an
  // empty bar is what a maximum of 0 means.
  Progress->setRange(0, std::max(progress.Maximum(), 1));
  Progress->setValue(progress.Position());
  Progress->setFormat(QString::fromStdString(FilesDoneText(progress)) +
                      QStringLiteral(" — %1%").arg(PercentDone(progress)));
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
  StatusLabel->setText(line.isEmpty() ? DropHint() : line);
  StatusLabel->setForegroundRole(line.isEmpty() ? QPalette::PlaceholderText : QPalette::WindowText);
  StatusLabel->setToolTip(line.isEmpty() ? QString() : BatchResultFolders(outcome));
}

void TMainForm::BatchDone(const BatchOutcome& outcome, const std::vector<TReportLine>& report) {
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
