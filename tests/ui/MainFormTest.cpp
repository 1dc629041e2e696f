// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: controls after start, the
// quality read-out, closing, and batches started by drops and by the
// command line (with recording jobs, and once with the real tools).
#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "CoreTestSupport.h"
#include "FindControl.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "OtherPhotos.h"
#include "SampleJpegs.h"
#include "app/jobs/DefaultJobs.h"
#include "app/settings/Settings.h"
#include "app/ui/Application.h"
#include "app/ui/MainForm.h"
#include "app/ui/Mnemonics.h"

namespace {

const std::string kSample = testsupport::SampleJpegText(testsupport::SampleKind::Baseline);

// Jobs that record the names they get (on the batch's workers) and take
// their three steps. Jobs can be held until the test lets them go.
struct RecordingJobs {
  std::mutex mutex;
  std::vector<std::string> names;
  int batches = 0;
  std::atomic<bool> hold{false};
  std::atomic<int> holding{0};  // jobs held now

  BatchJobs Jobs() {
    auto job = [this](const TFileOrder& order, TFileWork& work) {
      if (hold) {
        ++holding;
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --holding;
      }
      {
        std::lock_guard lock(mutex);
        names.push_back(order.Input);
      }
      for (int i = 0; i < 3; ++i) work.Step();
    };
    return JobsRunning(job, [this](const Choices&) {
      std::lock_guard lock(mutex);
      ++batches;
    });
  }
  std::vector<std::string> Names() {
    std::lock_guard lock(mutex);
    return names;
  }
};

void Drop(TMainForm& form, const std::vector<std::string>& names) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const auto& name : names) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(name)));
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
}

// The end-of-batch report as one text: its counts, the folder its names
// are shown from ("In /p/"), then its list.
QString ReportText(QWidget* report) {
  auto* folder = report->findChild<QLabel*>(QStringLiteral("ReportFolder"));
  return report->findChild<QLabel*>(QStringLiteral("ReportCounts"))->text() + "\n" +
         (folder->isVisibleTo(report) ? folder->text() + "\n" : QString()) +
         report->findChild<QPlainTextEdit*>(QStringLiteral("ReportList"))->toPlainText();
}

// Answers the next modal message box with `button`; its text lands in `text`.
// The end-of-batch report, which has only OK, is closed with it.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, button, text] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->objectName() == QStringLiteral("BatchReport")) {
      if (text != nullptr) *text = ReportText(modal);
      modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      poll->deleteLater();
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    if (text != nullptr) *text = box->text();
    box->button(button)->click();
    poll->deleteLater();
  });
  poll->start(10);
}

}  // namespace

// Takes the addresses the window hands to the desktop, so that no file
// manager opens during the test.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

class MainFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;   // settings file and pictures
  std::unique_ptr<TempDir> tools_; // empty unless a test puts tools there

  std::string Ini() const { return dir_->Path("Skalora.ini"); }
  // One worker unless a test asks for more, so the jobs run in list order.
  MainFormOptions Options(BatchJobs jobs = {}, int workers = 1) const {
    MainFormOptions o;
    o.SettingsPath = Ini();
    o.ToolDirectory = tools_->Path();
    o.SearchPath = "";
    o.Jobs = std::move(jobs);
    o.Workers = workers;
    return o;
  }
  void AddFakeTool(const char* name) { WriteScript(tools_->Path(name), "exit 0\n"); }
  // Waits for the start-up batch, which runs about 200 ms after start.
  static void WaitForStart(TMainForm& form) {
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QVERIFY(done.wait(3000));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    tools_ = std::make_unique<TempDir>();
  }
  void cleanup() {
    dir_.reset();
    tools_.reset();
  }

  // Every window keeps its own caption: no application display name, which
  // the X11 and Wayland platforms append to each title.
  void applicationLeavesCaptionsAlone() {
    SetUpApplication();
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    QVERIFY(!QApplication::windowIcon().isNull());
  }

  void startsWithTheDefaults() {
    TMainForm form(Options());
    QCOMPARE(form.windowTitle(), QStringLiteral("Skalora - Resize"));
    QCOMPARE(form.pos(), QPoint(200, 200));
    QCOMPARE(form.ActivePageIndex(), 0);
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("# "));
    QCOMPARE(Control<QGroupBox>(form, "ResizeGroup")->findChildren<QRadioButton*>().at(0)->isChecked(), true);
    QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->value(), 600);
    QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->minimum(), 10);
    QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->maximum(), 10000);
    QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->singleStep(), 100);
    QCOMPARE(Control<QComboBox>(form, "FilterBox")->currentText(), QStringLiteral("sharp - slow"));
    QCOMPARE(Control<QComboBox>(form, "djpegBox")->currentText(), QStringLiteral("1/4"));
    QCOMPARE(Control<QSlider>(form, "JPEGQualSlider")->value(), 60);
    QVERIFY(!Control<QCheckBox>(form, "FastDctBox")->isChecked() &&
            !Control<QCheckBox>(form, "DontUpsampleBox")->isChecked() &&
            !Control<QCheckBox>(form, "OnePassBox")->isChecked());
    QVERIFY(!form.OverwriteConfirmed());
    QCOMPARE(Control<QTabWidget>(form, "PageControl")->tabText(0), QStringLiteral("Resample"));
    QCOMPARE(Control<QTabWidget>(form, "PageControl")->tabText(1), QStringLiteral("Fixed Ratio (much faster)"));
    QVERIFY(Control<QProgressBar>(form, "Progress")->isTextVisible());  // "12 of 40 — 30%"
    WaitForStart(form);
    QCOMPARE(form.ProgressModel().Maximum(), 0);
    QCOMPARE(form.ProgressModel().Position(), 0);
    QCOMPARE(Control<QProgressBar>(form, "Progress")->value(), 0);
  }

  void fixedRatioTabNeedsBothTools_data() {
    QTest::addColumn<QStringList>("toolsBeside");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no tool") << QStringList{} << false << false;
    QTest::newRow("djpeg only") << QStringList{"djpeg"} << false << false;
    QTest::newRow("cjpeg only") << QStringList{"cjpeg"} << false << false;
    QTest::newRow("both") << QStringList{"djpeg", "cjpeg"} << false << true;
    QTest::newRow("both on PATH") << QStringList{} << true << true;
  }
  void fixedRatioTabNeedsBothTools() {
    QFETCH(QStringList, toolsBeside);
    QFETCH(bool, onPath);
    QFETCH(bool, shown);
    for (const auto& tool : toolsBeside) AddFakeTool(tool.toUtf8().constData());
    MainFormOptions options = Options();
    if (onPath) options.SearchPath = "/usr/bin";
    TMainForm form(options);
    QCOMPARE(Control<QTabWidget>(form, "PageControl")->isTabVisible(0), true);
    QCOMPARE(Control<QTabWidget>(form, "PageControl")->isTabVisible(1), shown);
    QCOMPARE(form.Setup().DjpegPath.empty() || form.Setup().CjpegPath.empty(), !shown);
  }

  void storedFixedRatioPageWithAToolMissing() {
    WriteAll(Ini(), "[Window]\nActivePage=1\n");
    AddFakeTool("djpeg");
    {
      TMainForm form(Options());
      QCOMPARE(form.ActivePageIndex(), 0);
      QCOMPARE(Control<QTabWidget>(form, "PageControl")->currentWidget(), Control<QWidget>(form, "Free"));
    }
    QCOMPARE(ReadSettings(Ini()).ActivePage, Page::Resample);

    AddFakeTool("cjpeg");
    WriteAll(Ini(), "[Window]\nActivePage=1\n");
    TMainForm form(Options());
    QCOMPARE(form.ActivePageIndex(), 1);
  }

  void noActivePageIsKeptAndWrittenBack() {
    WriteAll(Ini(), "[Window]\nActivePage=7\n");
    AddFakeTool("djpeg");
    AddFakeTool("cjpeg");
    {
      TMainForm form(Options());
      QCOMPARE(form.ActivePageIndex(), -1);
      QCOMPARE(
          Control<QTabWidget>(form, "PageControl")->currentWidget()->isAncestorOf(Control<QSpinBox>(form, "SizeEdit")),
          false);
    }
    QCOMPARE(ReadSettings(Ini()).ActivePage, Page::None);
  }

  void storedValuesReachTheControls() {
    WriteAll(Ini(),
             "[Window]\nTop=0x10\nLeft=$20\n[Settings]\nAdd to Filename=\"small \"\nResize to=-3\nSize=20000\n"
             "Filter=5\nScale=2\nOverwrite=2\nFastDct=1\nOnePass=1\n");
    TMainForm form(Options());
    QCOMPARE(form.pos(), QPoint(32, 16));
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("small "));
    for (auto* button : Control<QGroupBox>(form, "ResizeGroup")->findChildren<QRadioButton*>())
      QVERIFY(!button->isChecked());
    QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->value(), 10000);
    QCOMPARE(Control<QComboBox>(form, "FilterBox")->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(form, "djpegBox")->currentText(), QStringLiteral("1/8"));
    QVERIFY(form.OverwriteConfirmed());
    QVERIFY(Control<QCheckBox>(form, "FastDctBox")->isChecked() &&
            !Control<QCheckBox>(form, "DontUpsampleBox")->isChecked() &&
            Control<QCheckBox>(form, "OnePassBox")->isChecked());
  }

  void closingWritesTheSettings() {
    {
      TMainForm form(Options());
      Control<QLineEdit>(form, "AddtoFileEdit")->setText("x ");
      Control<QSlider>(form, "JPEGQualSlider")->setValue(75);
      Control<QSpinBox>(form, "SizeEdit")->setValue(1200);
      form.show();
      QVERIFY(form.close());
    }
    const StoredSettings s = ReadSettings(Ini());
    QCOMPARE(s.Addition, std::string("x "));  // its blank kept
    QCOMPARE(s.Quality, 75);
    QCOMPARE(s.Size, 1200);
    QCOMPARE(s.Filter, ResizeFilter::Sharp);
    QCOMPARE(s.Scale, ScaleRatio::Quarter);
  }

  // Each "Resize to" mode shows its own number and unit: pixels for the
  // sides, the box's width and height, the percent (1 to 400, 50 at
  // first). A number set in one mode survives a switch to another and back,
  // and a restart; a batch uses the mode's own number.
  void eachModeKeepsItsOwnNumber() {
    {
      TMainForm form(Options());
      form.show();
      WaitForStart(form);
      auto* pixels = Control<QSpinBox>(form, "SizeEdit");
      auto* boxWidth = Control<QSpinBox>(form, "BoxWidthEdit");
      auto* boxHeight = Control<QSpinBox>(form, "BoxHeightEdit");
      auto* percent = Control<QSpinBox>(form, "PercentEdit");
      auto* frame = Control<QGroupBox>(form, "Bevel1");
      QCOMPARE(percent->value(), 50);
      QCOMPARE(percent->minimum(), 1);
      QCOMPARE(percent->maximum(), 400);
      QCOMPARE(percent->suffix(), QStringLiteral(" %"));
      auto buttons = Control<QGroupBox>(form, "ResizeGroup")->findChildren<QRadioButton*>();
      QCOMPARE(buttons.size(), 6);
      QCOMPARE(WithoutMnemonic(buttons.at(3)->text()), QStringLiteral("Inside box"));
      QCOMPARE(WithoutMnemonic(buttons.at(4)->text()), QStringLiteral("Percent"));
      QCOMPARE(WithoutMnemonic(buttons.at(5)->text()), QStringLiteral("Fill box"));
      // Which numbers show, mode by mode, and the frame's title.
      const struct {
        int button;
        QSpinBox* shown;
        bool heightShown;
        const char* title;
      } modes[] = {{0, pixels, false, " Pixels "},  {1, pixels, false, " Pixels "},   {2, pixels, false, " Pixels "},
                   {3, boxWidth, true, " Pixels "}, {4, percent, false, " Percent "}, {5, boxWidth, true, " Pixels "}};
      for (const auto& mode : modes) {
        buttons.at(mode.button)->click();
        for (QSpinBox* number : {pixels, boxWidth, percent})
          QVERIFY2(number->isVisible() == (number == mode.shown), qPrintable(number->objectName()));
        QCOMPARE(boxHeight->isVisible(), mode.heightShown);
        QCOMPARE(frame->title(), QLatin1String(mode.title));
      }
      buttons.at(0)->click();
      pixels->setValue(1200);
      buttons.at(4)->click();
      QCOMPARE(percent->value(), 50);  // not 1200 percent
      percent->setValue(25);
      buttons.at(3)->click();
      boxWidth->setValue(100);
      boxHeight->setValue(50);
      buttons.at(0)->click();
      QCOMPARE(pixels->value(), 1200);
      buttons.at(4)->click();
      QCOMPARE(percent->value(), 25);
      buttons.at(3)->click();

      // The box's own numbers make the output.
      jpegtest::WriteBytes(dir_->Path("wide.jpg"), hostile::PhotoLike({.width = 300, .height = 200}));
      QSignalSpy done(&form, &TMainForm::BatchCompleted);
      Drop(form, {dir_->Path("wide.jpg")});
      QVERIFY(done.wait(5000));
      const auto out = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir_->Path("# wide.jpg")));
      QCOMPARE(out.width, 75);
      QCOMPARE(out.height, 50);
      // And the percent's.
      buttons.at(4)->click();
      std::filesystem::remove(dir_->Path("# wide.jpg"));
      Drop(form, {dir_->Path("wide.jpg")});
      QVERIFY(done.wait(5000));
      const auto quarter = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir_->Path("# wide.jpg")));
      QCOMPARE(quarter.width, 75);
      QCOMPARE(quarter.height, 50);
      buttons.at(3)->click();
      QVERIFY(form.close());
    }
    const StoredSettings s = ReadSettings(Ini());
    QCOMPARE(s.ResizeTo, ResizeSide::Box);
    QCOMPARE(s.Size, 1200);
    QCOMPARE(s.BoxWidth, 100);
    QCOMPARE(s.BoxHeight, 50);
    QCOMPARE(s.Percent, 25);
    TMainForm again(Options());
    again.show();
    QVERIFY(Control<QSpinBox>(again, "BoxWidthEdit")->isVisible());
    QCOMPARE(Control<QSpinBox>(again, "BoxWidthEdit")->value(), 100);
    QCOMPARE(Control<QSpinBox>(again, "BoxHeightEdit")->value(), 50);
    QCOMPARE(Control<QSpinBox>(again, "SizeEdit")->value(), 1200);
    QCOMPARE(Control<QSpinBox>(again, "PercentEdit")->value(), 25);
  }

  // A folder or a pipe in the settings file's place: the window starts with
  // the defaults (a pipe never holds the start), and at the end it says that
  // the file cannot be written, and leaves the folder or pipe as it was.
  void unwritableSettingsFileIsReported_data() {
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << false << "it is a folder";
    QTest::newRow("pipe") << true << "it is not a regular file";
  }
  void unwritableSettingsFileIsReported() {
    QFETCH(bool, pipe);
    QFETCH(QString, reason);
    if (pipe)
      QCOMPARE(mkfifo(Ini().c_str(), 0600), 0);
    else
      std::filesystem::create_directory(Ini());
    QString text;
    {
      TMainForm form(Options());
      QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->value(), 600);
      AnswerNextBox(QMessageBox::Ok, &text);
    }
    QCOMPARE(text, QString::fromStdString("File " + Ini() + " cannot be created: ") + reason);
    QVERIFY(pipe ? std::filesystem::is_fifo(Ini()) : std::filesystem::is_directory(Ini()));
  }

  // Settings values once dropped without a word: as the window opens, a box
  // beside it names each value not used as it stands, and holds nothing
  // up. A settings file above 1 MiB is not read and never written back.
  void settingsNotUsedAreShownAtStart() {
    WriteAll(Ini(), "[Limits]\nMaxPixels=abc\n[Settings]\nSize=20000\n");
    {
      TMainForm form(Options());
      WaitForStart(form);
      auto* box = form.findChild<QMessageBox*>(QStringLiteral("SettingsBox"));
      QVERIFY(box != nullptr);
      const QString file = "settings file \"" + QString::fromStdString(Ini()) + "\": ";
      QCOMPARE(box->text(), "These settings were not used as they stand:\n\n" + file +
                                "Size=20000 is out of range (10 to 10000); 10000 is used\n" + file +
                                "MaxPixels=abc is not a number; the default 268435456 is used");
      QVERIFY(!box->isModal());
      QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->value(), 10000);
    }
    const std::string large = "[Settings]\nSize=300\n" + std::string(1 << 20, '\n');
    WriteAll(Ini(), large);
    {
      TMainForm form(Options());
      WaitForStart(form);
      QCOMPARE(Control<QSpinBox>(form, "SizeEdit")->value(), 600);
      auto* box = form.findChild<QMessageBox*>(QStringLiteral("SettingsBox"));
      QVERIFY(box != nullptr);
      QVERIFY2(box->text().contains("is larger than 1 MiB: it is not read"), qPrintable(box->text()));
      Control<QSpinBox>(form, "SizeEdit")->setValue(800);
      QVERIFY(form.close());
    }
    QVERIFY(ReadAll(Ini()) == large);
  }

  void pixelLimitComesFromTheSettingsFileAndGoesBack() {
    WriteAll(Ini(), "[Limits]\nMaxPixels=1000\n");
    {
      TMainForm form(Options());
      WaitForStart(form);
      jpegtest::WriteBytes(dir_->Path("a.jpg"), hostile::PhotoLike({.width = 300, .height = 200}));
      QSignalSpy done(&form, &TMainForm::BatchCompleted);
      QString report;
      AnswerNextBox(QMessageBox::Ok, &report);
      Drop(form, {dir_->Path("a.jpg")});
      QVERIFY(done.wait(5000));
      QCOMPARE(report, "0 written, 1 failed\nIn " + QString::fromStdString(dir_->Path()) +
                           "\nFailed: 1\n  a.jpg: the picture is 300 × 200 pixels, more than the limit of 1000 pixels");
    }
    QCOMPARE(ReadSettings(Ini()).MaxPixels, std::uint64_t{1000});
  }

  // An addition holding a path or a control character is refused when a
  // batch would start, by a drop or from the command line (the window
  // itself opens): nothing runs. The control character is shown written
  // out, never sent to the report as it is.
  void additionHoldingAPathRefusesTheBatch_data() {
    QTest::addColumn<bool>("fromCommandLine");
    QTest::addColumn<QString>("addition");
    QTest::addColumn<QString>("expected");
    const QString path = QStringLiteral("The name addition \"../\" holds a \"/\". It is put into file names and "
                                        "cannot lead into another folder; remove the \"/\".");
    const QString control = QStringLiteral("The name addition \"#\\x1b[2J\\n\" holds a control character. It is put "
                                           "into file names, which would not be the names shown; remove it.");
    QTest::newRow("drop, a path") << false << "../" << path;
    QTest::newRow("command line, a path from the settings file") << true << "../" << path;
    QTest::newRow("drop, an escape sequence and a line break typed in") << false << "#\x1b[2J\n" << control;
  }
  void additionHoldingAPathRefusesTheBatch() {
    QFETCH(bool, fromCommandLine);
    QFETCH(QString, addition);
    QFETCH(QString, expected);
    RecordingJobs jobs;
    MainFormOptions options = Options(jobs.Jobs());
    QString text;
    if (fromCommandLine) {
      WriteAll(Ini(), "[Settings]\nAdd to Filename=" + addition.toStdString() + "\n");
      options.CommandLine = {"/p/a.jpg", "/p/notes.txt"};
      AnswerNextBox(QMessageBox::Ok, &text);
    }
    TMainForm form(options);
    WaitForStart(form);
    if (!fromCommandLine) {
      Control<QLineEdit>(form, "AddtoFileEdit")->setText(addition);
      QSignalSpy done(&form, &TMainForm::BatchCompleted);
      AnswerNextBox(QMessageBox::Ok, &text);
      Drop(form, {"/p/a.jpg"});
      QTRY_COMPARE(done.count(), 1);
    }
    QCOMPARE(text, expected);
    QCOMPARE(jobs.batches, fromCommandLine ? 0 : 1);  // only the start-up batch, when it had no JPEG
    QVERIFY(jobs.Names().empty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // The real resample job on a file cut short: it is written, and the end of
  // the batch lists it with the library's words.
  void damagedFileIsListedAsAWarning() {
    TMainForm form(Options());
    WaitForStart(form);
    jpegtest::WriteBytes(dir_->Path("cut.jpg"), hostile::CutShort(hostile::PhotoLike({.width = 300, .height = 200})));
    jpegtest::WriteBytes(dir_->Path("fine.jpg"), hostile::PhotoLike({.width = 300, .height = 200}));
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString report;
    AnswerNextBox(QMessageBox::Ok, &report);
    Drop(form, {dir_->Path("cut.jpg"), dir_->Path("fine.jpg")});
    QVERIFY(done.wait(5000));
    QVERIFY2(report.startsWith("2 written; 1 written with a warning\nIn " + QString::fromStdString(dir_->Path()) +
                               "\nWritten with a warning: 1\n  cut.jpg: Premature end of JPEG file"),
             qPrintable(report));
    QVERIFY2(!report.contains("fine.jpg"), qPrintable(report));
    QCOMPARE(dir_->Entries(), (std::vector<std::string>{"# cut.jpg", "# fine.jpg", "cut.jpg", "fine.jpg"}));
  }

  // Photos of other kinds dropped, one of each format, each of its own
  // shape (so that no output is another's): each written as a JPEG named
  // ".jpg" at its own size, the pages left out of a TIFF listed at the end;
  // on one worker and on two.
  void otherPhotosDroppedAreWrittenAsJpeg_data() {
    QTest::addColumn<int>("workers");
    QTest::newRow("1 worker") << 1;
    QTest::newRow("2 workers") << 2;
  }
  void otherPhotosDroppedAreWrittenAsJpeg() {
    QFETCH(int, workers);
    TMainForm form(Options({}, workers));
    WaitForStart(form);
    using otherphotos::PhotoSamples;
    const otherphotos::Samples page = PhotoSamples(150, 200, 3, 8);
    struct Photo {
      const char* input;
      std::vector<std::uint8_t> file;
      const char* output;
      int width, height;  // the longest side 600, the default
    };
    const Photo photos[] = {
        {"IMG_0001.HEIC", otherphotos::EncodeHeic(PhotoSamples(300, 200, 3, 8)), "# IMG_0001.jpg", 600, 400},
        {"photo.avif", otherphotos::EncodeAvif(PhotoSamples(200, 300, 3, 8)), "# photo.jpg", 400, 600},
        {"scan.png", otherphotos::EncodePng(PhotoSamples(240, 240, 3, 16)), "# scan.jpg", 600, 600},
        {"web.webp", otherphotos::EncodeWebp(PhotoSamples(320, 160, 4, 8)), "# web.jpg", 600, 300},
        {"pages.tif", otherphotos::EncodeTiff({page, page, page}), "# pages.jpg", 450, 600},
    };
    std::vector<std::string> dropped;
    for (const Photo& photo : photos) {
      QVERIFY2(!photo.file.empty(), photo.input);
      jpegtest::WriteBytes(dir_->Path(photo.input), photo.file);
      dropped.push_back(dir_->Path(photo.input));
    }
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString report;
    AnswerNextBox(QMessageBox::Ok, &report);
    Drop(form, dropped);
    QVERIFY(done.wait(20000));
    QVERIFY2(report.startsWith("5 written; 1 written with a warning\nIn " + QString::fromStdString(dir_->Path()) +
                               "\nWritten with a warning: 1\n  pages.tif: only its first picture was written; 2 more "
                               "were left out"),
             qPrintable(report));
    for (const Photo& photo : photos) {
      const auto written = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir_->Path(photo.output)));
      QCOMPARE(std::pair(written.width, written.height), std::pair(photo.width, photo.height));
    }
  }

  // A name's line breaks and escape sequences are shown written out in the
  // report, as on stderr: the report's lines stay those of its files.
  void namesInTheReportShowControlCharactersWrittenOut() {
    TMainForm form(Options());
    WaitForStart(form);
    const std::string cut = dir_->Path("two\nlines\x1b[2J.jpg");
    jpegtest::WriteBytes(cut, hostile::CutShort(hostile::PhotoLike({.width = 300, .height = 200})));
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString report;
    AnswerNextBox(QMessageBox::Ok, &report);
    Drop(form, {cut});
    QVERIFY(done.wait(5000));
    QVERIFY2(report.startsWith("1 written; 1 written with a warning\nIn " + QString::fromStdString(dir_->Path()) +
                               "\nWritten with a warning: 1\n  two\\nlines\\x1b[2J.jpg: Premature end of JPEG file"),
             qPrintable(report));
    QVERIFY2(!report.contains(QChar(0x1b)), qPrintable(report));
  }

  void qualityReadoutAfterStart_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("band");
    QTest::newRow("60: the frame's own caption kept") << "60" << "60" << " JPEG-Quality ";
    QTest::newRow("no file") << "" << "60" << " JPEG-Quality ";
    QTest::newRow("80") << "80" << "80" << " JPEG-Quality: best ";
    QTest::newRow("150") << "150" << "100" << " JPEG-Quality: insane ";
  }
  void qualityReadoutAfterStart() {
    QFETCH(QString, stored);
    QFETCH(QString, number);
    QFETCH(QString, band);
    if (!stored.isEmpty()) WriteAll(Ini(), "[Settings]\nJpeg-Quality=" + stored.toStdString() + "\n");
    TMainForm form(Options());
    QCOMPARE(Control<QSpinBox>(form, "JPEGQualEdit")->text(), number);
    QCOMPARE(Control<QGroupBox>(form, "Bevel2")->title(), band);
  }

  void qualityBands_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("band");
    const std::pair<int, const char*> rows[] = {
        {0, "worst"},          {10, "worst"},          {11, "bad"},  {30, "bad"},  {31, "nearly usable"},
        {40, "nearly usable"}, {41, "usable"},         {50, "usable"}, {51, "good"}, {70, "good"},
        {71, "best"},          {94, "best"},           {95, "insane"}, {100, "insane"}};
    for (const auto& [position, band] : rows)
      QTest::addRow("%d", position) << position << QStringLiteral(" JPEG-Quality: %1 ").arg(band);
  }
  void qualityBands() {
    QFETCH(int, position);
    QFETCH(QString, band);
    TMainForm form(Options());
    // Away and back, so that 60 itself changes the position too.
    Control<QSlider>(form, "JPEGQualSlider")->setValue(position == 60 ? 61 : 60);
    Control<QSlider>(form, "JPEGQualSlider")->setValue(position);
    QCOMPARE(Control<QGroupBox>(form, "Bevel2")->title(), band);
    QCOMPARE(Control<QSpinBox>(form, "JPEGQualEdit")->value(), position);
  }

  // The quality can be typed: the number beside the slider takes it, the
  // slider and its band follow, and the settings file keeps it.
  void typedQualityMovesTheSlider() {
    {
      TMainForm form(Options());
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      auto* edit = Control<QSpinBox>(form, "JPEGQualEdit");
      QCOMPARE(edit->minimum(), 0);
      QCOMPARE(edit->maximum(), 100);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, "85");
      QCOMPARE(Control<QSlider>(form, "JPEGQualSlider")->value(), 85);
      QCOMPARE(Control<QGroupBox>(form, "Bevel2")->title(), QStringLiteral(" JPEG-Quality: best "));
      QTest::keyClick(edit, Qt::Key_Up);
      QCOMPARE(Control<QSlider>(form, "JPEGQualSlider")->value(), 86);
      // Beyond the range the number stays in it.
      edit->selectAll();
      QTest::keyClicks(edit, "250");
      QVERIFY(edit->value() <= 100);
      edit->selectAll();
      QTest::keyClicks(edit, "85");
      QVERIFY(form.close());
    }
    QCOMPARE(ReadSettings(Ini()).Quality, 85);
  }

  void settingTheSamePositionChangesNothing() {
    TMainForm form(Options());
    Control<QSlider>(form, "JPEGQualSlider")->setValue(60);
    QCOMPARE(Control<QGroupBox>(form, "Bevel2")->title(), QStringLiteral(" JPEG-Quality "));
  }

  void escapeClosesFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("edit") << "AddtoFileEdit";
    QTest::newRow("filter box") << "FilterBox";
    QTest::newRow("slider") << "JPEGQualSlider";
    QTest::newRow("size box") << "SizeEdit";
  }
  void escapeClosesFromAnyControl() {
    QFETCH(QString, control);
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QVERIFY2(std::filesystem::exists(Ini()), "closing wrote the settings");
  }

  void quitButtonCloses() {
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(Control<QPushButton>(form, "QuitBtn"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
  }

  // Tab runs through the window as its layout stands, top to bottom and
  // each row left to right: the " Output " frame, the pages, the " Photo "
  // frame, the quality, the buttons, and round again.
  void tabOrderFollowsTheLayout() {
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Control<QLineEdit>(form, "AddtoFileEdit")->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 40 && (visited.size() == 1 || visited.back() != Control<QLineEdit>(form, "AddtoFileEdit"));
         ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited.append(QApplication::focusWidget());
    }
    QCOMPARE(visited.back(), Control<QLineEdit>(form, "AddtoFileEdit"));
    QWidget* expected[] = {
        Control<QLineEdit>(form, "AddtoFileEdit"),  Control<QPushButton>(form, "ChooseFolderBtn"),
        Control<QCheckBox>(form, "KeepDateBox"),    Control<QTabWidget>(form, "PageControl")->findChild<QTabBar*>(),
        Control<QSpinBox>(form, "SizeEdit"),        Control<QComboBox>(form, "FilterBox"),
        Control<QCheckBox>(form, "AutoOrientBox"),  Control<QCheckBox>(form, "NeverEnlargeBox"),
        Control<QCheckBox>(form, "KeepProfileBox"), Control<QComboBox>(form, "KeepMetadataBox"),
        Control<QCheckBox>(form, "LinearLightBox"), Control<QSlider>(form, "JPEGQualSlider"),
        Control<QPushButton>(form, "Button1"),      Control<QPushButton>(form, "OpenBtn"),
        Control<QPushButton>(form, "QuitBtn")};
    qsizetype at = 0;
    for (QWidget* widget : expected) {
      const qsizetype next = visited.indexOf(widget, at);
      QVERIFY2(next >= at, widget->objectName().toUtf8());
      at = next + 1;
    }
    QVERIFY(visited.contains(Control<QRadioButton>(form, "AddInFrontBtn")) ||
            visited.contains(Control<QRadioButton>(form, "AddAtEndBtn")));
    QVERIFY(visited.indexOf(Control<QRadioButton>(form, "AddInFrontBtn")) <
            visited.indexOf(Control<QPushButton>(form, "ChooseFolderBtn")));
  }

  // Every control lies whole inside its parent, beside its siblings rather
  // than over them (the bar and the hint share their place, one at a time),
  // and shows its text whole, on both pages.
  void controlsFitWithoutOverlapping() {
    AddFakeTool("djpeg");
    AddFakeTool("cjpeg");
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const int page : {0, 1}) {
      Control<QTabWidget>(form, "PageControl")->setCurrentIndex(page);
      for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->parentWidget() == nullptr) continue;
        const QByteArray name = widget->objectName().toUtf8();
        if (name.isEmpty() && !qobject_cast<QAbstractButton*>(widget)) continue;  // Qt's own parts
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), name);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
          QVERIFY2(button->sizeHint().width() <= button->width(), button->text().toUtf8());
        for (QWidget* sibling : widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (sibling == widget || !sibling->isVisible() || sibling->objectName().isEmpty()) continue;
          QVERIFY2(!sibling->geometry().intersects(widget->geometry()), name + " over " + sibling->objectName().toUtf8());
        }
      }
    }
  }

  // The bottom row (the hint or the bar, About, Open, Quit) lies below the
  // quality frame, side by side, and inside the window.
  void bottomRowLiesBelowTheFramesWithoutOverlapping() {
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const int frameBottom = Control<QGroupBox>(form, "Bevel2")->geometry().bottom();
    // Idle the hint shows, during a batch the bar, in the same place.
    for (const bool busy : {false, true}) {
      Control<QProgressBar>(form, "Progress")->setVisible(busy);
      Control<QLabel>(form, "StatusLabel")->setVisible(!busy);
      QApplication::processEvents();
      QWidget* row[] = {
          busy ? static_cast<QWidget*>(Control<QProgressBar>(form, "Progress")) : Control<QLabel>(form, "StatusLabel"),
          Control<QPushButton>(form, "Button1"), Control<QPushButton>(form, "OpenBtn"),
          Control<QPushButton>(form, "QuitBtn")};
      for (QWidget* widget : row) {
        const QByteArray name = widget->objectName().toUtf8();
        QVERIFY2(widget->geometry().top() > frameBottom, name);
        QVERIFY2(widget->geometry().bottom() < Control<QPushButton>(form, "Button1")->geometry().top() ||
                     widget->y() == Control<QPushButton>(form, "Button1")->y(),
                 name);
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), name);
      }
    }
    QWidget* buttons[] = {Control<QPushButton>(form, "Button1"), Control<QPushButton>(form, "OpenBtn"),
                          Control<QPushButton>(form, "QuitBtn")};
    for (QWidget* a : buttons)
      for (QWidget* b : buttons)
        QVERIFY2(a == b || !a->geometry().intersects(b->geometry()), a->objectName().toUtf8());
  }

  // Every field is announced by its label or its frame's title, without
  // the blanks that set a title off its line; every button and label has a
  // mnemonic of its own, and a label's leads to its field.
  void fieldsAreNamedAndMnemonicsUnique() {
    AddFakeTool("djpeg");
    AddFakeTool("cjpeg");
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::pair<const char*, const char*> names[] = {{"AddtoFileEdit", "Add to Filename"},
                                                         {"OutputFolderEdit", "Save in"},
                                                         {"SizeEdit", "Pixels"},
                                                         {"BoxWidthEdit", "Box width"},
                                                         {"BoxHeightEdit", "Box height"},
                                                         {"PercentEdit", "Percent"},
                                                         {"FilterBox", "Filter"},
                                                         {"djpegBox", "Scale Ratio"},
                                                         {"JPEGQualSlider", "JPEG-Quality"},
                                                         {"JPEGQualEdit", "JPEG-Quality"}};
    // A combo box's name is its item; its label comes from the relation.
    const auto announced = [](QWidget* widget) {
      QAccessibleInterface* field = QAccessible::queryAccessibleInterface(widget);
      if (qobject_cast<QComboBox*>(widget) == nullptr) return field->text(QAccessible::Name);
      const auto labels = field->relations(QAccessible::Label);
      return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    for (const auto& [name, label] : names) QCOMPARE(announced(Control<QWidget>(form, name)), QLatin1String(label));
    QCOMPARE(Control<QLabel>(form, "Label3")->buddy(), Control<QWidget>(form, "AddtoFileEdit"));
    QCOMPARE(Control<QLabel>(form, "SaveInLabel")->buddy(), Control<QWidget>(form, "OutputFolderEdit"));
    QCOMPARE(Control<QLabel>(form, "StaticText1")->buddy(), Control<QWidget>(form, "djpegBox"));
    // Every control that takes the focus has a name, none with a blank at an end.
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      if (!(widget->focusPolicy() & Qt::TabFocus) || widget->objectName().isEmpty() || widget->focusProxy()) continue;
      const QString name = announced(widget);
      QVERIFY2(!name.isEmpty() && name == name.trimmed(), qPrintable(widget->objectName() + ": '" + name + "'"));
      for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label))
        QVERIFY2(label->text(QAccessible::Name) == label->text(QAccessible::Name).trimmed(),
                 qPrintable(widget->objectName()));
    }
    // Unique among the controls shown together, on either page, as far as
    // the letters go.
    for (const int page : {0, 1}) {
      Control<QTabWidget>(form, "PageControl")->setCurrentIndex(page);
      QList<QWidget*> marked;
      for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&form) && button->text().contains(QRegularExpression("\\w")) &&
            !qobject_cast<QTabBar*>(button->parent()))
          marked.append(button);
      for (QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() != nullptr && label->isVisibleTo(&form)) marked.append(label);
      QVERIFY(marked.size() >= 20);
      QSet<QChar> letters, shared;
      int unmarked = 0;
      for (QWidget* widget : marked) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString text = button != nullptr ? button->text() : static_cast<QLabel*>(widget)->text();
        const qsizetype at = text.indexOf('&');
        if (at < 0) {  // every letter of it taken by the bottom row and the labels
          ++unmarked;
          continue;
        }
        QVERIFY2(at + 1 < text.size(), qPrintable(text));
        if (letters.contains(text[at + 1].toLower())) shared.insert(text[at + 1].toLower());
        letters.insert(text[at + 1].toLower());
      }
      // More texts than letters: a few share one, and Alt moves to each in
      // turn; never one of the bottom row's buttons or a label's.
      QVERIFY2(shared.size() <= 4, qPrintable(QStringList(shared.begin(), shared.end()).join(' ')));
      QCOMPARE(unmarked, 0);
      for (const char* name : {"Button1", "OpenBtn", "OpenFolderBtn", "QuitBtn"}) {
        const QString text = Control<QPushButton>(form, name)->text();
        QVERIFY2(!shared.contains(text[text.indexOf('&') + 1].toLower()), qPrintable(text));
      }
      for (const char* name : {"Label3", "SaveInLabel"}) {
        const QString text = Control<QLabel>(form, name)->text();
        QVERIFY2(!shared.contains(text[text.indexOf('&') + 1].toLower()), qPrintable(text));
      }
    }
    QCOMPARE(Control<QPushButton>(form, "QuitBtn")->text(), QStringLiteral("&Quit (Esc)"));
    // Alt and a label's letter lead to its field.
    Control<QCheckBox>(form, "KeepDateBox")->setFocus();
    const QString label = Control<QLabel>(form, "SaveInLabel")->text();
    QTest::keyClick(&form, label[label.indexOf('&') + 1].toLatin1(), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(form, "OutputFolderEdit"));
  }

  // The window can be resized within bounds: never below the room the
  // status row, the buttons and a part of the frames need, nor taller than
  // all of it. Made small (a small screen at a large scale), the frames
  // scroll and the buttons stay in the window, where they can be reached.
  void smallWindowScrollsItsFramesAndKeepsItsButtons() {
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.minimumWidth() < form.maximumWidth());
    QVERIFY(form.minimumHeight() < form.maximumHeight());
    QVERIFY(form.maximumHeight() < QWIDGETSIZE_MAX);
    auto* frames = Control<QScrollArea>(form, "Frames");
    form.resize(form.minimumSize());
    QTRY_COMPARE(form.size(), form.minimumSize());
    QVERIFY(frames->verticalScrollBar()->maximum() > 0);
    for (const char* name : {"Button1", "OpenBtn", "OpenFolderBtn", "QuitBtn"}) {
      auto* button = Control<QPushButton>(form, name);
      QVERIFY2(button->isVisible(), name);
      const QRect place(button->mapTo(&form, QPoint(0, 0)), button->size());
      QVERIFY2(form.rect().contains(place), name);
      QVERIFY2(button->sizeHint().width() <= button->width(), name);
    }
    // A field reached by Tab is scrolled into view.
    auto* quality = Control<QSlider>(form, "JPEGQualSlider");
    Control<QCheckBox>(form, "LinearLightBox")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), quality);
    const QRect shown(quality->mapTo(frames->viewport(), QPoint(0, 0)), quality->size());
    QVERIFY(frames->viewport()->rect().contains(shown));
    // At full size nothing scrolls.
    form.resize(form.maximumSize());
    QTRY_COMPARE(form.size(), form.maximumSize());
    QTRY_COMPARE(frames->verticalScrollBar()->maximum(), 0);
  }

  // The four boxes stand in their frame between the pages and the quality,
  // each with its text whole and a tooltip, whichever page is active.
  void photoBoxesStandBetweenThePagesAndTheQualityOnBothPages() {
    AddFakeTool("djpeg");
    AddFakeTool("cjpeg");
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {Control<QCheckBox>(form, "AutoOrientBox"), "Turn upright"},
        {Control<QCheckBox>(form, "NeverEnlargeBox"), "Never enlarge"},
        {Control<QCheckBox>(form, "KeepProfileBox"), "Keep colour profile"},
        {Control<QCheckBox>(form, "LinearLightBox"), "Resize in linear light"}};
    QCOMPARE(Control<QGroupBox>(form, "PhotoBevel")->title(), QStringLiteral(" Photo "));
    const QRect frame = Control<QGroupBox>(form, "PhotoBevel")->geometry();
    QVERIFY(frame.top() > Control<QTabWidget>(form, "PageControl")->geometry().bottom());
    QVERIFY(frame.bottom() < Control<QGroupBox>(form, "Bevel2")->geometry().top());
    for (const int page : {0, 1}) {
      Control<QTabWidget>(form, "PageControl")->setCurrentIndex(page);
      for (const auto& [box, text] : boxes) {
        QCOMPARE(WithoutMnemonic(box->text()), QLatin1String(text));
        QVERIFY2(box->isVisible(), text);
        QVERIFY2(!Control<QTabWidget>(form, "PageControl")->isAncestorOf(box), text);
        QVERIFY2(Control<QGroupBox>(form, "PhotoBevel")->isAncestorOf(box) &&
                     Control<QGroupBox>(form, "PhotoBevel")->rect().contains(box->geometry()),
                 text);
        QVERIFY2(box->sizeHint().width() <= box->width(), text);
        QVERIFY2(!box->toolTip().isEmpty(), text);
        for (const auto& [other, otherText] : boxes)
          QVERIFY2(other == box || !other->geometry().intersects(box->geometry()), text);
      }
    }
    QVERIFY(Control<QCheckBox>(form, "AutoOrientBox")->isChecked() &&
            Control<QCheckBox>(form, "KeepProfileBox")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "NeverEnlargeBox")->isChecked());
    QCOMPARE(Control<QComboBox>(form, "KeepMetadataBox")->currentText(), QStringLiteral("strip all"));
  }

  // The boxes show the settings file's [Photo] section and go back into it.
  void photoBoxesAreStoredAndRestored() {
    WriteAll(Ini(), "[Photo]\nAutoOrient=0\nKeepMetadata=1\n");
    {
      TMainForm form(Options());
      QVERIFY(!Control<QCheckBox>(form, "AutoOrientBox")->isChecked());
      QVERIFY(Control<QCheckBox>(form, "KeepProfileBox")->isChecked());
      QVERIFY(!Control<QCheckBox>(form, "NeverEnlargeBox")->isChecked());
      Control<QCheckBox>(form, "KeepProfileBox")->setChecked(false);
      Control<QCheckBox>(form, "NeverEnlargeBox")->setChecked(true);
      form.show();
      QVERIFY(form.close());
    }
    const StoredSettings s = ReadSettings(Ini());
    QVERIFY(!s.AutoOrient && !s.KeepProfile && s.KeepMetadata && s.NeverEnlarge);
    TMainForm form(Options());
    QVERIFY(!Control<QCheckBox>(form, "AutoOrientBox")->isChecked() &&
            !Control<QCheckBox>(form, "KeepProfileBox")->isChecked());
    QVERIFY(Control<QCheckBox>(form, "NeverEnlargeBox")->isChecked());
  }

  // "Photo information:" names its three states; each comes from the
  // settings file and goes back into it, and the label's letter reaches it.
  void photoInformationHasThreeNamedStates() {
    const struct {
      const char* stored;
      const char* shown;
      bool keep, stripLocation;
    } cases[] = {{"KeepMetadata=0\nStripLocation=1\n", "strip all", false, false},
                 {"KeepMetadata=1\nStripLocation=0\n", "keep all", true, false},
                 {"KeepMetadata=1\nStripLocation=1\n", "keep all but the location", true, true}};
    for (const auto& c : cases) {
      WriteAll(Ini(), std::string("[Photo]\n") + c.stored);
      TMainForm form(Options());
      QCOMPARE(Control<QComboBox>(form, "KeepMetadataBox")->currentText(), QLatin1String(c.shown));
    }
    for (const auto& c : cases) {
      {
        TMainForm form(Options());
        auto* box = Control<QComboBox>(form, "KeepMetadataBox");
        box->setCurrentIndex(box->findText(QLatin1String(c.shown)));
        form.show();
        QVERIFY(form.close());
      }
      const StoredSettings s = ReadSettings(Ini());
      QCOMPARE(s.KeepMetadata, c.keep);
      QCOMPARE(s.StripLocation, c.stripLocation);
    }
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* label = Control<QLabel>(form, "KeepMetadataLabel");
    auto* box = Control<QComboBox>(form, "KeepMetadataBox");
    QCOMPARE(WithoutMnemonic(label->text()), QStringLiteral("Photo information:"));
    QCOMPARE(label->buddy(), box);
    QCOMPARE(box->accessibleName(), QStringLiteral("Photo information"));
    QVERIFY(!box->toolTip().isEmpty());
    QVERIFY(box->isVisible() && Control<QGroupBox>(form, "PhotoBevel")->isAncestorOf(box));
    QVERIFY(!box->geometry().intersects(Control<QCheckBox>(form, "KeepProfileBox")->geometry()) &&
            !box->geometry().intersects(Control<QCheckBox>(form, "LinearLightBox")->geometry()));
    QVERIFY(box->sizeHint().width() <= box->width());
  }

  // "At most [500] KB" and the subsampling stand in the quality frame,
  // come from the settings file and go back into it; the number is
  // editable only while its box is checked.
  void fileSizeLimitAndSubsamplingAreStoredAndRestored() {
    WriteAll(Ini(), "[Encoding]\nLimitFileSize=1\nMaxFileSize=250\nSubsampling=2\n");
    {
      TMainForm form(Options());
      QVERIFY(Control<QGroupBox>(form, "Bevel2")->isAncestorOf(Control<QCheckBox>(form, "LimitFileSizeBox")) &&
              Control<QGroupBox>(form, "Bevel2")->isAncestorOf(Control<QComboBox>(form, "SubsamplingBox")));
      QCOMPARE(WithoutMnemonic(Control<QCheckBox>(form, "LimitFileSizeBox")->text()), QStringLiteral("At most"));
      QVERIFY(Control<QCheckBox>(form, "LimitFileSizeBox")->isChecked() &&
              Control<QSpinBox>(form, "MaxFileSizeEdit")->isEnabled());
      QCOMPARE(Control<QSpinBox>(form, "MaxFileSizeEdit")->value(), 250);
      QCOMPARE(Control<QComboBox>(form, "SubsamplingBox")->currentText(), QStringLiteral("4:4:4 from quality 90"));
      Control<QCheckBox>(form, "LimitFileSizeBox")->setChecked(false);
      QVERIFY(!Control<QSpinBox>(form, "MaxFileSizeEdit")->isEnabled());
      Control<QSpinBox>(form, "MaxFileSizeEdit")->setValue(900);
      Control<QComboBox>(form, "SubsamplingBox")->setCurrentIndex(1);
      form.show();
      QVERIFY(form.close());
    }
    const StoredSettings s = ReadSettings(Ini());
    QVERIFY(!s.LimitFileSize);
    QCOMPARE(s.MaxFileSize, 900);
    QCOMPARE(s.Subsampling, ChromaSubsampling::Full);
  }

  void otherKeysReachTheControl() {
    TMainForm form(Options());
    form.show();
    Control<QLineEdit>(form, "AddtoFileEdit")->setFocus();
    Control<QLineEdit>(form, "AddtoFileEdit")->clear();
    QTest::keyClicks(Control<QLineEdit>(form, "AddtoFileEdit"), "ab");
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("ab"));
    QVERIFY(form.isVisible());
  }

  void dropOfTwoJpegsAndAText() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    WaitForStart(form);
    int highest = 0;
    connect(Control<QProgressBar>(form, "Progress"), &QProgressBar::valueChanged,
            [&](int v) { highest = std::max(highest, v); });
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    AnswerNextBox(QMessageBox::Ok, nullptr);  // the skipped name
    Drop(form, {"/p/a.jpg", "/p/notes.txt", "/p/b.JPG"});
    QVERIFY(done.wait(3000));
    QCOMPARE(jobs.Names(), (std::vector<std::string>{"/p/a.jpg", "/p/b.JPG"}));
    QCOMPARE(form.ProgressModel().Maximum(), 9);
    QCOMPARE(highest, 9);  // the skipped text counts as done too
    QCOMPARE(form.ProgressModel().Position(), 0);
    QCOMPARE(Control<QProgressBar>(form, "Progress")->value(), 0);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void onlyJpgAndJpegExtensionsAreProcessed() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    WaitForStart(form);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    AnswerNextBox(QMessageBox::Ok, nullptr);  // the skipped names
    Drop(form, {"/p/a.JPG", "/p/b.Jpg", "/p/c.jpeg", "/p/d.jpg.bak", "/p/nodot", "/p/Pics.jpg/e"});
    QVERIFY(done.wait(3000));
    QCOMPARE(jobs.Names(), (std::vector<std::string>{"/p/a.JPG", "/p/b.Jpg", "/p/c.jpeg"}));
    QCOMPARE(form.ProgressModel().Maximum(), 18);
  }

  void commandLineBatchRunsOnce() {
    RecordingJobs jobs;
    MainFormOptions options = Options(jobs.Jobs());
    options.CommandLine = {"/p/one.jpg", "/p/two.txt", "/p/three.JPG"};
    AnswerNextBox(QMessageBox::Ok, nullptr);  // the skipped name
    TMainForm form(options);
    QVERIFY2(jobs.Names().empty(), "not before the event loop runs");
    WaitForStart(form);
    QTest::qWait(500);
    QCOMPARE(jobs.batches, 1);
    QCOMPARE(jobs.Names(), (std::vector<std::string>{"/p/one.jpg", "/p/three.JPG"}));
    QCOMPARE(form.ProgressModel().Maximum(), 9);
  }

  // The bar reads the files done of the files to do beside its percentage.
  void progressBarCountsTheFiles() {
    std::atomic<bool> hold{true};
    std::atomic<bool> holding{false};
    auto job = [&](const TFileOrder& order, TFileWork& work) {
      if (order.Input == "/p/c.jpg") {
        holding = true;
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      for (int i = 0; i < 3; ++i) work.Step();
    };
    TMainForm form(Options(JobsRunning(job)));
    form.show();
    WaitForStart(form);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Drop(form, {"/p/a.jpg", "/p/c.jpg", "/p/d.jpg"});
    // Checked below, once the job is let go.
    static_cast<void>(QTest::qWaitFor([&] {
      return holding.load() && Control<QProgressBar>(form, "Progress")->text() == QStringLiteral("1 of 3 — 33%");
    }));
    const QString text = Control<QProgressBar>(form, "Progress")->text();
    const bool visible = Control<QProgressBar>(form, "Progress")->isVisible();
    hold = false;  // before any check, so that a failure leaves no job held
    QCOMPARE(text, QStringLiteral("1 of 3 — 33%"));
    QVERIFY(visible);
    QVERIFY(done.wait(3000));
  }

  void dropDuringABatchIsQueued() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    WaitForStart(form);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    jobs.hold = true;
    Drop(form, {"/p/a.jpg", "/p/b.jpg"});
    QTRY_COMPARE(jobs.holding.load(), 1);
    Drop(form, {"/q/c.jpg"});
    QTest::qWait(100);
    QVERIFY(jobs.Names().empty());
    QCOMPARE(form.ProgressModel().Maximum(), 6);  // the running batch is undisturbed
    jobs.hold = false;
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(jobs.Names(), (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg", "/q/c.jpg"}));
    QCOMPARE(jobs.batches, 3);  // start-up batch, then the two drops
    QCOMPARE(form.ProgressModel().Maximum(), 3);
    // Each batch has its own result line, the queued one's after the first's.
    auto* line = Control<QLabel>(form, "StatusLabel");
    QCOMPARE(line->text(), QStringLiteral("2 written — in /p\n1 written — in /q"));
    QCOMPARE(line->toolTip(), QStringLiteral("/p\n/q"));
    // A batch started on its own begins the lines anew.
    Drop(form, {"/r/d.jpg"});
    QTRY_COMPARE(done.count(), 3);
    QCOMPARE(line->text(), QStringLiteral("1 written — in /r"));
  }

  // "Open folder" beside the result line shows the outputs' folder in the
  // desktop's file manager: the one folder, or the one holding them all.
  void openFolderShowsTheOutputsFolder() {
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    WaitForStart(form);
    auto* open = Control<QPushButton>(form, "OpenOutputFolderBtn");
    QVERIFY(!open->isVisible());  // nothing written yet
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    for (const auto& [names, folder] : {std::pair{std::vector<std::string>{"/p/a.jpg", "/p/b.jpg"}, "/p"},
                                        std::pair{std::vector<std::string>{"/p/x/a.jpg", "/p/y/b.jpg"}, "/p"}}) {
      Drop(form, names);
      QVERIFY(done.wait(3000));
      QVERIFY(open->isVisible());
      QTest::mouseClick(open, Qt::LeftButton);
      QCOMPARE(catcher.urls.size(), 1);
      QCOMPARE(catcher.urls.takeFirst(), QUrl::fromLocalFile(QLatin1String(folder)));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

  // "Save in" takes a folder typed or pasted as the system spells it: its
  // blanks at the ends dropped, a file URL as its path, "~" as home, a
  // relative one from the current folder. One that cannot be made refuses
  // the batch, as --output-dir does.
  void typedOutputFolderIsTakenAsTheSystemSpellsIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::newRow("pasted with a line break") << " /tmp/web\n"
                                              << "/tmp/web";
    QTest::newRow("file URL") << "file:///tmp/my%20web"
                              << "/tmp/my web";
    QTest::newRow("home") << "~/web/" << QDir::homePath() + "/web";
    QTest::newRow("relative") << "web/../out" << QDir::current().absoluteFilePath("out");
    QTest::newRow("emptied") << "  "
                             << "";
  }
  void typedOutputFolderIsTakenAsTheSystemSpellsIt() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* edit = Control<QLineEdit>(form, "OutputFolderEdit");
    edit->setFocus();
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), taken);
    QCOMPARE(Control<QPushButton>(form, "BesideOriginalsBtn")->isEnabled(), !taken.isEmpty());
  }
  void outputFolderThatCannotBeMadeRefusesTheBatch() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    WaitForStart(form);
    WriteAll(dir_->Path("file"), "");
    Control<QLineEdit>(form, "OutputFolderEdit")->setText(QString::fromStdString(dir_->Path("file/web")));
    QString text;
    AnswerNextBox(QMessageBox::Ok, &text);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Drop(form, {"/p/a.jpg"});
    QTRY_COMPARE(done.count(), 1);
    QVERIFY2(text.startsWith("Cannot make the output folder " + QString::fromStdString(dir_->Path("file/web"))),
             qPrintable(text));
    QVERIFY(jobs.Names().empty());
  }

  // Stop, by its button or by Escape, ends the batch after the files in
  // hand (one on one worker, two on two): they are written whole, no other
  // file is started or left behind, the drops that wait are dropped, and
  // the result line says how far it got. The window stays open.
  void stopEndsTheBatchAfterTheFilesInHand_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("1 worker, Stop") << 1 << false;
    QTest::newRow("2 workers, Stop") << 2 << false;
    QTest::newRow("1 worker, Escape") << 1 << true;
    QTest::newRow("2 workers, Escape") << 2 << true;
  }
  void stopEndsTheBatchAfterTheFilesInHand() {
    QFETCH(int, workers);
    QFETCH(bool, byEscape);
    // The program's own jobs, each file held until the test lets it go.
    std::atomic<bool> hold{true};
    std::atomic<int> holding{0};
    BatchJobs jobs = DefaultBatchJobs(std::make_shared<JobSetup>());
    jobs.NewWorker = [real = jobs.NewWorker, &hold, &holding](int count) -> JobWorker {
      return [job = real(count), &hold, &holding](const TFileOrder& order, TFileWork& work) {
        ++holding;
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return job(order, work);
      };
    };
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
      names.push_back(dir_->Path("p" + std::to_string(i) + ".jpg"));
      jpegtest::WriteBytes(names.back(), hostile::PhotoLike({.width = 300, .height = 200}));
    }
    TMainForm form(Options(jobs, workers));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QSize size = form.size();
    WaitForStart(form);
    auto* stop = Control<QPushButton>(form, "StopBtn");
    QVERIFY(!stop->isVisible());
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Drop(form, names);
    Drop(form, {dir_->Path("p1.jpg")});  // waits behind the batch: dropped by the stop
    QTRY_COMPARE(holding.load(), workers);
    QVERIFY(stop->isVisible());
    QVERIFY(!Control<QPushButton>(form, "QuitBtn")->isVisible());
    if (byEscape)
      QTest::keyClick(Control<QLineEdit>(form, "AddtoFileEdit"), Qt::Key_Escape);
    else
      QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!stop->isEnabled());
    hold = false;
    QVERIFY(done.wait(5000));
    QTest::qWait(100);
    QCOMPARE(done.count(), 1);
    QVERIFY(form.isVisible());
    std::vector<std::string> expected = {"# p1.jpg", "# p2.jpg"};
    expected.resize(workers);
    for (int i = 1; i <= 6; ++i) expected.push_back("p" + std::to_string(i) + ".jpg");
    std::sort(expected.begin(), expected.end());
    QCOMPARE(dir_->Entries(), expected);
    for (int i = 1; i <= workers; ++i) {
      const auto out = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir_->Path("# p" + std::to_string(i) + ".jpg")));
      QCOMPARE(out.width, 600);
      QCOMPARE(out.height, 400);
    }
    const QString line = Control<QLabel>(form, "StatusLabel")->text();
    QVERIFY2(line.startsWith(QStringLiteral("Stopped after %1 of 6: %1 written — in ").arg(workers)), qPrintable(line));
    QVERIFY(Control<QPushButton>(form, "QuitBtn")->isVisible());
    QVERIFY(!stop->isVisible());
    QCOMPARE(form.size(), size);  // Stop and Quit take turns in one place
  }

  // Closing during a batch asks, once, whether to stop and quit; No is the
  // default and lets the batch run on. Yes lets the files in progress end
  // (here two, on two workers), starts none of the others nor the drops
  // that wait, and then closes and writes the settings; closing again
  // meanwhile asks nothing.
  void closingDuringABatchAsksWhetherToStop() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs(), 2));
    form.show();
    WaitForStart(form);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    jobs.hold = true;
    Drop(form, {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
    Drop(form, {"/q/e.jpg"});  // waits behind the batch
    QTRY_COMPARE(jobs.holding.load(), 2);
    QString question;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      question = box->text();
      defaultButton = box->standardButton(box->defaultButton());
      box->button(QMessageBox::No)->click();
    });
    QVERIFY(!form.close());
    QCOMPARE(question, QStringLiteral("Photos are being resized. Stop and quit?"));
    QCOMPARE(defaultButton, QMessageBox::No);
    QVERIFY(form.isVisible());
    AnswerNextBox(QMessageBox::Yes, &question);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(!std::filesystem::exists(Ini()));
    QVERIFY(!form.close());    // asks nothing: no box to answer
    Drop(form, {"/q/f.jpg"});  // after the close: never started
    jobs.hold = false;
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(done.count(), 1);
    auto names = jobs.Names();
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg"}));
    QVERIFY(std::filesystem::exists(Ini()));
  }

  // A window destroyed while a batch runs (the program ends without the
  // window closing) stops the batch after the file in hand instead of
  // waiting for the rest, and still writes its settings.
  void destroyedDuringABatchStopsIt() {
    std::atomic<bool> started{false};
    std::mutex mutex;
    std::vector<std::string> done;
    const BatchJobs jobs = JobsRunning([&](const TFileOrder& order, TFileWork& work) {
      started = true;
      while (!work.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(mutex);
      done.push_back(order.Input);
    });
    {
      TMainForm form(Options(jobs));
      WaitForStart(form);
      Drop(form, {"/p/a.jpg", "/p/b.jpg"});
      QTRY_VERIFY(started);
    }
    QCOMPARE(done, std::vector<std::string>{"/p/a.jpg"});
    QVERIFY(std::filesystem::exists(Ini()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // A file that fails does not cost the rest of the batch: the next one
  // starts, the report names the failed one with its reason, and the result
  // line counts it. A job's error, on one worker and on two.
  void batchGoesOnPastAFailedFile_data() {
    QTest::addColumn<int>("workers");
    QTest::newRow("1 worker") << 1;
    QTest::newRow("2 workers") << 2;
  }
  void batchGoesOnPastAFailedFile() {
    QFETCH(int, workers);
    TMainForm form(Options({}, workers));
    WaitForStart(form);
    for (const char* name : {"a.jpg", "c.jpg", "d.jpg"})
      jpegtest::WriteBytes(dir_->Path(name), hostile::PhotoLike({.width = 300, .height = 200}));
    WriteAll(dir_->Path("bad.jpg"), "not a picture");
    WriteAll(dir_->Path("notes.txt"), "");
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString report;
    AnswerNextBox(QMessageBox::Ok, &report);
    Drop(form, {dir_->Path("a.jpg"), dir_->Path("bad.jpg"), dir_->Path("c.jpg"), dir_->Path("notes.txt"),
                dir_->Path("d.jpg")});
    QVERIFY(done.wait(10000));
    QCOMPARE(dir_->Entries(), (std::vector<std::string>{"# a.jpg", "# c.jpg", "# d.jpg", "a.jpg", "bad.jpg",
                                                        "c.jpg", "d.jpg", "notes.txt"}));
    // Exactly the failed file and the skipped name, in the order of the names.
    const QStringList lines = report.split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("3 written, 1 failed, 1 skipped"));
    QCOMPARE(lines[1], "In " + QString::fromStdString(dir_->Path()));
    QCOMPARE(lines[2], QStringLiteral("Failed: 1"));
    QVERIFY2(lines[3].startsWith(QStringLiteral("  bad.jpg: ")), qPrintable(report));
    QCOMPARE(lines[4], QStringLiteral("Skipped: 1"));
    QCOMPARE(lines[5],
             QStringLiteral(
                 "  notes.txt: not a photo (.jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp)"));
    QVERIFY2(Control<QLabel>(form, "StatusLabel")->text().startsWith("3 written, 1 failed, 1 skipped — in "),
             qPrintable(Control<QLabel>(form, "StatusLabel")->text()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(form.ProgressModel().Position(), 0);
  }

  // A folder chosen with "Open folder ..." stands for the photos of its tree,
  // as headless mode takes them: hidden ones, non-photos and a link to a
  // folder left out, the subfolders made under the output folder; the same
  // files on one worker and on two.
  void chosenFolderResizesThePhotosOfItsTree_data() {
    QTest::addColumn<int>("workers");
    QTest::newRow("1 worker") << 1;
    QTest::newRow("2 workers") << 2;
  }
  void chosenFolderResizesThePhotosOfItsTree() {
    QFETCH(int, workers);
    for (const char* name : {"tree/a.jpg", "tree/.hidden.jpg", "tree/.thumbs/t.jpg", "tree/2024/e.jpg",
                             "tree/2024/day1/c.jpg"}) {
      std::filesystem::create_directories(std::filesystem::path(dir_->Path(name)).parent_path());
      jpegtest::WriteBytes(dir_->Path(name), hostile::PhotoLike({.width = 60, .height = 40}));
    }
    WriteAll(dir_->Path("tree/notes.txt"), "");
    std::filesystem::create_directory_symlink(dir_->Path("tree/2024"), dir_->Path("tree/link"));
    TMainForm form(Options({}, workers));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    WaitForStart(form);
    Control<QLineEdit>(form, "OutputFolderEdit")->setText(QString::fromStdString(dir_->Path("web")));
    QTest::mouseClick(Control<QPushButton>(form, "OpenFolderBtn"), Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form.findChild<QFileDialog*>("OpenFolderDialog")) != nullptr && dialog->isVisible());
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    dialog->setDirectory(QString::fromStdString(dir_->Path("tree")));
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QMetaObject::invokeMethod(dialog, "accept");  // "Choose", the folder shown chosen
    QVERIFY(done.wait(10000));
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_->Path("web")))
      if (!IsOutputRecord(entry.path())) written.push_back(entry.path().string().substr(dir_->Path("web").size()));
    std::sort(written.begin(), written.end());
    QCOMPARE(written, (std::vector<std::string>{"/# a.jpg", "/2024", "/2024/# e.jpg", "/2024/day1",
                                                "/2024/day1/# c.jpg"}));
    // Three folders, all under the output folder chosen: that one is named.
    QVERIFY2(Control<QLabel>(form, "StatusLabel")->text().startsWith("3 written — in /"),
             qPrintable(Control<QLabel>(form, "StatusLabel")->text()));
    QVERIFY2(Control<QLabel>(form, "StatusLabel")->text().endsWith("/web"),
             qPrintable(Control<QLabel>(form, "StatusLabel")->text()));
  }

  // While no batch runs, the bar's place says what to do; during a batch
  // the bar shows; after it, one line says what became of the files and
  // where the outputs are, until the next batch starts.
  void statusLineShowsTheHintThenTheLastResult_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("folders");
    QTest::newRow("one folder") << QStringList{"/p/a.jpg", "/p/b.JPG"} << "2 written — in /p" << "/p";
    QTest::newRow("all three") << QStringList{"/p/a.jpg", "/p/bad.jpg", "/p/notes.txt"}
                               << "1 written, 1 failed, 1 skipped — in /p" << "/p";
    QTest::newRow("two folders") << QStringList{"/p/a.jpg", "/q/r/b.jpg", "/p/c.jpg"} << "3 written — in 2 folders"
                                 << "/p\n/q/r";
    QTest::newRow("no photo") << QStringList{"/p/notes.txt"} << "0 written, 1 skipped" << "";
    QTest::newRow("nothing written") << QStringList{"/p/bad.jpg"} << "0 written, 1 failed" << "";
  }
  void statusLineShowsTheHintThenTheLastResult() {
    QFETCH(QStringList, dropped);
    QFETCH(QString, result);
    QFETCH(QString, folders);
    RecordingJobs jobs;
    BatchJobs failing = jobs.Jobs();
    failing.NewWorker = [recording = failing.NewWorker](int workers) -> JobWorker {
      return [job = recording(workers)](const TFileOrder& order, TFileWork& work) {
        if (order.Input == "/p/bad.jpg") throw EToolFailure("cannot convert");
        return job(order, work);
      };
    };
    TMainForm form(Options(failing));
    form.show();
    WaitForStart(form);  // a start without names keeps the hint
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->text(), QStringLiteral("Drop JPEG photos here"));
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->foregroundRole(),
             QPalette::PlaceholderText);  // quieter than a result
    QVERIFY(Control<QLabel>(form, "StatusLabel")->isVisible());
    QVERIFY(!Control<QProgressBar>(form, "Progress")->isVisible());

    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    if (result.contains("failed") || result.contains("skipped")) AnswerNextBox(QMessageBox::Ok, nullptr);
    jobs.hold = true;
    std::vector<std::string> names;
    for (const QString& name : dropped) names.push_back(name.toStdString());
    Drop(form, names);
    if (result.startsWith("0 written")) {
      QVERIFY(done.wait(3000));  // nothing held: no file got to a job
    } else {
      QTRY_COMPARE(jobs.holding.load(), 1);
      QVERIFY(Control<QProgressBar>(form, "Progress")->isVisible());
      QVERIFY(!Control<QLabel>(form, "StatusLabel")->isVisible());
      jobs.hold = false;
      QVERIFY(done.wait(3000));
    }
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->text(), result);
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->foregroundRole(), QPalette::WindowText);
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->toolTip(), folders);
    QVERIFY(Control<QLabel>(form, "StatusLabel")->isVisible());
    QVERIFY(!Control<QProgressBar>(form, "Progress")->isVisible());
  }

  // A folder too long for the line is shortened in the middle; the tool tip
  // holds it whole.
  void longFolderIsShortenedInTheMiddle() {
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    WaitForStart(form);
    const QString folder = "/home/someone/Pictures/" + QString(60, 'x') + "/holidays";
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Drop(form, {(folder + "/a.jpg").toStdString()});
    QVERIFY(done.wait(3000));
    const QString text = Control<QLabel>(form, "StatusLabel")->text();
    QVERIFY2(text.startsWith("1 written — in /home/") && text.endsWith("holidays") &&
                 text.contains(QChar(0x2026)),
             qPrintable(text));
    QVERIFY(Control<QLabel>(form, "StatusLabel")->fontMetrics().horizontalAdvance(text) <=
            Control<QLabel>(form, "StatusLabel")->contentsRect().width());
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->toolTip(), folder);
  }

  // Ctrl+O and the Open button show the file dialog; the photos chosen
  // there are taken as if dropped, in the dialog's order.
  void chosenPhotosAreTakenAsIfDropped_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+O") << true;
    QTest::newRow("Open button") << false;
  }
  void chosenPhotosAreTakenAsIfDropped() {
    QFETCH(bool, byKey);
    for (const char* name : {"b.jpg", "a.JPG", "notes.txt"}) WriteAll(dir_->Path(name), "");
    RecordingJobs jobs;
    TMainForm form(Options(jobs.Jobs()));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    WaitForStart(form);
    QCOMPARE(WithoutMnemonic(Control<QPushButton>(form, "OpenBtn")->text()), QStringLiteral("Open ..."));
    if (byKey)
      QTest::keyClick(Control<QLineEdit>(form, "AddtoFileEdit"), Qt::Key_O, Qt::ControlModifier);
    else
      QTest::mouseClick(Control<QPushButton>(form, "OpenBtn"), Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form.findChild<QFileDialog*>("OpenDialog")) != nullptr && dialog->isVisible());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    QVERIFY(dialog->nameFilters().first().contains("*.jpg"));
    // Chosen as a user would: the names typed into the dialog's name field.
    dialog->setDirectory(QString::fromStdString(dir_->Path()));
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(nameField != nullptr);
    nameField->setText("\"b.jpg\" \"a.JPG\" \"notes.txt\"");
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    AnswerNextBox(QMessageBox::Ok, nullptr);  // the skipped name
    QTest::keyClick(nameField, Qt::Key_Return);
    QVERIFY(done.wait(3000));
    QCOMPARE(jobs.Names(), (std::vector<std::string>{dir_->Path("b.jpg"), dir_->Path("a.JPG")}));
    QCOMPARE(form.ProgressModel().Maximum(), 9);
    QTRY_VERIFY(form.findChild<QFileDialog*>("OpenDialog") == nullptr);  // gone with its window
  }

  // The " Output " frame: the addition and where it goes, the folder
  // (typed, chosen in the desktop's folder dialog, or back beside the
  // originals) and the date, from the settings file and back into it.
  void outputFrameShowsItsChoicesAndKeepsThem() {
    {
      TMainForm form(Options());
      QCOMPARE(Control<QGroupBox>(form, "OutputBevel")->title(), QStringLiteral(" Output "));
      QVERIFY(Control<QRadioButton>(form, "AddInFrontBtn")->isChecked() &&
              !Control<QRadioButton>(form, "AddAtEndBtn")->isChecked());
      QCOMPARE(WithoutMnemonic(Control<QRadioButton>(form, "AddAtEndBtn")->text()), QStringLiteral("at the end"));
      QVERIFY(!Control<QLineEdit>(form, "OutputFolderEdit")->isReadOnly());
      QCOMPARE(Control<QLineEdit>(form, "OutputFolderEdit")->text(), QString());
      QCOMPARE(Control<QLineEdit>(form, "OutputFolderEdit")->placeholderText(), QStringLiteral("beside the originals"));
      QVERIFY(!Control<QPushButton>(form, "BesideOriginalsBtn")->isEnabled());
      QVERIFY(Control<QCheckBox>(form, "KeepDateBox")->isChecked());
      QCOMPARE(WithoutMnemonic(Control<QCheckBox>(form, "KeepDateBox")->text()),
               QStringLiteral("Keep the file's date"));
    }
    WriteAll(Ini(), "[Output]\nAdditionAt=1\nFolder=/home/me/web\nKeepDate=0\n");
    {
      TMainForm form(Options());
      QVERIFY(Control<QRadioButton>(form, "AddAtEndBtn")->isChecked() &&
              !Control<QRadioButton>(form, "AddInFrontBtn")->isChecked());
      QCOMPARE(Control<QLineEdit>(form, "OutputFolderEdit")->text(), QStringLiteral("/home/me/web"));
      QVERIFY(Control<QPushButton>(form, "BesideOriginalsBtn")->isEnabled());
      QVERIFY(!Control<QCheckBox>(form, "KeepDateBox")->isChecked());
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      QTest::mouseClick(Control<QPushButton>(form, "BesideOriginalsBtn"), Qt::LeftButton);
      QCOMPARE(Control<QLineEdit>(form, "OutputFolderEdit")->text(), QString());
      QVERIFY(!Control<QPushButton>(form, "BesideOriginalsBtn")->isEnabled());
      QTest::mouseClick(Control<QRadioButton>(form, "AddInFrontBtn"), Qt::LeftButton);
      QVERIFY(form.close());
    }
    const StoredSettings s = ReadSettings(Ini());
    QCOMPARE(s.OutputFolder, std::string());
    QCOMPARE(s.AdditionAt, AdditionPlace::Front);
    QVERIFY(!s.KeepDate);

    TMainForm form(Options());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(Control<QPushButton>(form, "ChooseFolderBtn"), Qt::LeftButton);
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form.findChild<QFileDialog*>("FolderDialog")) != nullptr && dialog->isVisible());
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    std::filesystem::create_directory(dir_->Path("web"));
    dialog->setDirectory(QString::fromStdString(dir_->Path()));
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(nameField != nullptr);
    nameField->setText("web");
    QTest::keyClick(nameField, Qt::Key_Return);
    QTRY_COMPARE(Control<QLineEdit>(form, "OutputFolderEdit")->text(), QString::fromStdString(dir_->Path("web")));
    QVERIFY(Control<QPushButton>(form, "BesideOriginalsBtn")->isEnabled());
  }

  // The window's batch writes where the frame says: into the chosen
  // folder, with the addition at the end, dated as its photo; the result
  // line names that folder.
  void batchWritesWhereTheOutputFrameSays() {
    const std::string photo = dir_->Path("photo.JPG");
    jpegtest::WriteBytes(photo, hostile::PhotoLike({.width = 40, .height = 30}));
    const timespec times[2] = {{1000000000, 0}, {999999000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);
    TMainForm form(Options());
    WaitForStart(form);
    Control<QLineEdit>(form, "AddtoFileEdit")->setText("-web");
    Control<QRadioButton>(form, "AddAtEndBtn")->setChecked(true);
    Control<QLineEdit>(form, "OutputFolderEdit")->setText(QString::fromStdString(dir_->Path("out/web")));
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    Drop(form, {photo});
    QVERIFY(done.wait(5000));
    struct stat status {};
    QCOMPARE(stat(dir_->Path("out/web/photo-web.JPG").c_str(), &status), 0);
    QCOMPARE(status.st_mtim.tv_sec, times[1].tv_sec);
    QVERIFY(Control<QLabel>(form, "StatusLabel")->text().contains("out/web"));
  }

  // The overwrite question keeps its text and says below it how many
  // originals in which folder would be replaced; No is its default button.
  // A Yes is stored: the frame says so while it holds, and "Ask again"
  // takes it back, also in the settings file.
  void overwriteQuestionNamesWhatHappens() {
    WriteAll(Ini(), "[Settings]\nAdd to Filename=\"\"\n");
    for (const char* name : {"sub/a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"}) {
      std::filesystem::create_directories(std::filesystem::path(dir_->Path(name)).parent_path());
      WriteAll(dir_->Path(name), "");
    }
    RecordingJobs jobs;
    {
      TMainForm form(Options(jobs.Jobs()));
      form.show();
      WaitForStart(form);
      auto* label = Control<QLabel>(form, "OverwriteLabel");
      auto* askAgain = Control<QPushButton>(form, "AskAgainBtn");
      QVERIFY(!label->isVisible() && !askAgain->isVisible());
      QString text, details;
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
      auto* poll = new QTimer(&form);
      connect(poll, &QTimer::timeout, [&, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll->stop();
        text = box->text();
        details = box->informativeText();
        defaultButton = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);  // the default: No
      });
      poll->start(10);
      QSignalSpy done(&form, &TMainForm::BatchCompleted);
      Drop(form, {dir_->Path("sub")});
      QVERIFY(done.wait(3000));
      QCOMPARE(text, QStringLiteral("Do you want to overwrite the files?"));
      QCOMPARE(details,
               "3 originals in " + QString::fromStdString(dir_->Path("sub/")) + " would be replaced by their outputs.");
      QCOMPARE(defaultButton, QMessageBox::No);
      QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("_"));
      QVERIFY(!form.OverwriteConfirmed());

      Control<QLineEdit>(form, "AddtoFileEdit")->clear();
      AnswerNextBox(QMessageBox::Yes, nullptr);
      Drop(form, {dir_->Path("sub/a.jpg")});
      QVERIFY(done.wait(3000));
      QVERIFY(form.OverwriteConfirmed());
      QVERIFY(label->isVisible() && askAgain->isVisible());
      QVERIFY(form.close());
    }
    QVERIFY(ReadSettings(Ini()).Overwrite);
    {
      TMainForm form(Options(jobs.Jobs()));
      form.show();
      WaitForStart(form);
      auto* askAgain = Control<QPushButton>(form, "AskAgainBtn");
      QVERIFY(askAgain->isVisible());
      QTest::mouseClick(askAgain, Qt::LeftButton);
      QVERIFY(!form.OverwriteConfirmed());
      QVERIFY(!askAgain->isVisible() && !Control<QLabel>(form, "OverwriteLabel")->isVisible());
      QVERIFY(form.close());
    }
    QVERIFY(!ReadSettings(Ini()).Overwrite);
  }

  // A file in the way of an output that this program did not write: one
  // question for the batch, in the core's words; No leaves it and names the
  // photo in the report, Yes replaces it.
  void aFileInTheWayIsReplacedOnlyAfterTheQuestion() {
    TMainForm form(Options({}));
    WaitForStart(form);
    WriteAll(dir_->Path("a.jpg"), kSample);
    WriteAll(dir_->Path("# a.jpg"), "someone's file");
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
      QSignalSpy done(&form, &TMainForm::BatchCompleted);
      QString question, report;
      // The question, then (after No) the report, each answered as it comes.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == QStringLiteral("BatchReport")) {
          report = ReportText(modal);
          modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && question.isEmpty()) {
          question = box->text();
          box->button(answer)->click();
        }
      });
      poll.start(10);
      Drop(form, {dir_->Path("a.jpg")});
      QVERIFY(done.wait(10000));
      QTRY_VERIFY(answer == QMessageBox::Yes || !report.isEmpty());
      poll.stop();
      QCOMPARE(question, QString::fromStdString("1 files where the outputs go (in " + dir_->Path() +
                                                ") were not written by this program for these photos. Replace them?"));
      if (answer == QMessageBox::No) {
        QVERIFY2(report.contains("is already there"), qPrintable(report));
        QCOMPARE(ReadAll(dir_->Path("# a.jpg")), std::string("someone's file"));
      } else {
        QVERIFY(ReadAll(dir_->Path("# a.jpg")) != "someone's file");
      }
    }
  }

  // The real tool job through the window, two files at once: the overwrite
  // question is asked once, on the GUI thread, No puts "_" into the edit,
  // and a failing file is listed at the end while the batch goes on.
  void fixedRatioBatchWithTheRealTools() {
    WriteAll(Ini(), "[Window]\nActivePage=1\n[Settings]\nAdd to Filename=\"\"\n");
    MainFormOptions options = Options({}, 2);
    options.SearchPath = "/usr/bin";
    TMainForm form(options);
    QCOMPARE(form.ActivePageIndex(), 1);
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QString());
    WaitForStart(form);

    WriteAll(dir_->Path("a.jpg"), kSample);
    WriteAll(dir_->Path("broken.jpg"), "not a picture");
    WriteAll(dir_->Path("c.jpg"), kSample);
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString question, report;
    AnswerNextBox(QMessageBox::No, &question);
    Drop(form, {dir_->Path("a.jpg"), dir_->Path("broken.jpg"), dir_->Path("c.jpg")});
    QTRY_VERIFY(!question.isEmpty());
    AnswerNextBox(QMessageBox::Ok, &report);
    QVERIFY(done.wait(10000));
    QCOMPARE(question, QStringLiteral("Do you want to overwrite the files?"));
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->text(), QStringLiteral("_"));
    QVERIFY2(report.contains("\n  broken.jpg: "), qPrintable(report));
    QVERIFY2(report.contains("JPEG error #"), qPrintable(report));  // the program's own look at the header
    QCOMPARE(dir_->Entries(), (std::vector<std::string>{"Skalora.ini", "_a.jpg", "_c.jpg", "a.jpg", "broken.jpg",
                                                        "c.jpg"}));
  }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
