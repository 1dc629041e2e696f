// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The small window of a file manager's "Resize photos" action, on the
// offscreen platform: after a batch that wrote every photo it closes by
// itself; after one with a failure or a skipped name it stays, with the
// report, until it is closed.
#include <QtTest>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/choices/Presets.h"
#include "app/ui/PresetRunWindow.h"

namespace {

// Builds the options both tests share. The 50 ms delay keeps the wait for closing short, and
// notification is turned off. The preset id must exist, as the result of FindPreset is
// dereferenced unchecked.
PresetRunOptions OptionsFor(std::vector<std::string> names) {
  PresetRunOptions options;
  options.Choices = FindPreset(BuiltInPresets(), "thumbnail")->Values;
  options.PresetName = "Thumbnail";
  options.Names = std::move(names);
  options.CloseDelayMs = 50;
  options.Notify = false;
  return options;
}

}  // namespace

// Each test shows a window, starts its batch and follows two signals: BatchEnded, whose first
// argument tells whether every photo was written, and Done, which comes when the window closes.
// Both spies are attached before Start() so that neither signal can be missed.
class PresetRunWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ClosesByItselfAfterACleanBatch() {
    TempDir dir;
    for (const char* name : {"a.jpg", "b.jpg"})
      jpegtest::WriteBytes(dir.Path(name), hostile::PhotoLike({.width = 640, .height = 480}));
    TPresetRunWindow window(OptionsFor({dir.Path("a.jpg"), dir.Path("b.jpg")}));
    QSignalSpy ended(&window, &TPresetRunWindow::BatchEnded);
    QSignalSpy done(&window, &TPresetRunWindow::Done);
    window.show();
    window.Start();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.front().front().toBool(), true);
    // Only the beginning is compared, because the time taken follows it and varies.
    QVERIFY(window.CountsLabel->text().startsWith(QStringLiteral("2 written — in ")));
    QCOMPARE(window.Bar->value(), window.Bar->maximum());
    // Closing waits for CloseDelayMs after the batch, so the window is still up at this point.
    QVERIFY2(window.isVisible(), "a moment to see it");
    QVERIFY(done.wait(5000));
    QVERIFY(!window.isVisible());
    QCOMPARE(jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("a-thumb.jpg"))).width, 320);
    QVERIFY(std::filesystem::exists(dir.Path("b-thumb.jpg")));
  }

  void StaysWithTheReportAfterAFailure() {
    TempDir dir;
    jpegtest::WriteBytes(dir.Path("good.jpg"), hostile::PhotoLike({.width = 640, .height = 480}));
    // The name passes as a photo and the content does not, which counts as a failure; notes.txt is
    // skipped instead.
    WriteAll(dir.Path("broken.jpg"), "not a photo");
    WriteAll(dir.Path("notes.txt"), "text");
    TPresetRunWindow window(OptionsFor({dir.Path("good.jpg"), dir.Path("broken.jpg"), dir.Path("notes.txt")}));
    QSignalSpy ended(&window, &TPresetRunWindow::BatchEnded);
    QSignalSpy done(&window, &TPresetRunWindow::Done);
    window.show();
    window.Start();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.front().front().toBool(), false);
    // Six times the 50 ms closing delay, so a window that wrongly closed by itself would be gone
    // by now.
    QTest::qWait(300);
    QVERIFY(window.isVisible());
    QCOMPARE(done.count(), 0);
    QVERIFY(window.CountsLabel->text().startsWith(QStringLiteral("1 written, 1 failed, 1 skipped")));
    QVERIFY(window.ReportList->isVisible());
    const QString report = window.ReportList->toPlainText();
    // Failures first, then the names skipped, each group counted.
    const qsizetype failed = report.indexOf(QStringLiteral("Failed: 1\n  broken.jpg: "));
    const qsizetype skipped = report.indexOf(QStringLiteral("Skipped: 1\n  notes.txt: "));
    // indexOf gives -1 for a missing group, so the second comparison also proves that the skipped
    // group was found.
    QVERIFY2(failed >= 0 && skipped > failed, qPrintable(report));
    QVERIFY(window.CloseBtn->isVisible() && !window.StopBtn->isVisible());
    QVERIFY(window.OpenFolderBtn->isVisible());
    window.CloseBtn->click();
    // wait() counts only signals that arrive after it begins, so Done has to come from the event
    // loop and not from within click().
    QVERIFY(done.wait(1000));
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(PresetRunWindowTest)
#include "PresetRunWindowTest.moc"
