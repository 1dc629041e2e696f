// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a German desktop gets it: its own texts (Qt's translation),
// the core's (the choice table's items and tooltips, every message) and the
// boxes of a batch, all German; without the window's translation all of it
// English. Run by tests/translations/GermanRunTest.sh with LANG=de_DE.UTF-8
// and a locale made for the test; skipped where that locale is missing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "FindControl.h"
#include "SampleJpegs.h"
#include "app/ui/InfoForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/Mnemonics.h"
#include "app/ui/WindowLanguage.h"
#include "files/FileErrors.h"

namespace {

// Answers the boxes of a batch as they come, from one poll so that no box
// can open before its answer is ready: a question's text lands in
// `question`, answered No; the report (its counts, then its list) in
// `report`, closed with OK, and then the poll ends.
void AnswerTheBatchsBoxes(QString* question, QString* report) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, question, report] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->objectName() == QStringLiteral("BatchReport")) {
      *report = modal->findChild<QLabel*>(QStringLiteral("ReportCounts"))->text() + "\n" +
                modal->findChild<QPlainTextEdit*>(QStringLiteral("ReportList"))->toPlainText();
      modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      poll->deleteLater();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      *question = box->text();
      box->button(QMessageBox::No)->click();
    }
  });
  poll->start(10);
}

}  // namespace

class GermanWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;

  MainFormOptions Options() const {
    MainFormOptions options;
    options.SettingsPath = dir_->Path("Skalora.ini");
    options.ToolDirectory = dir_->Path();
    options.SearchPath = "";
    options.Workers = 1;
    return options;
  }

 private slots:
  void initTestCase() {
    // QApplication took every category from the environment.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (std::string(messages != nullptr ? messages : "").rfind("de_DE", 0) != 0)
      QSKIP("no German locale: run by GermanRunTest.sh");
  }
  void init() { dir_ = std::make_unique<TempDir>(); }
  void cleanup() { dir_.reset(); }

  // Never half and half: without the window's own translation the core's
  // texts stay English too. (First: a translation, once installed, stays.)
  void withoutTheWindowsTranslationAllStaysEnglish() {
    QCOMPARE(UseWindowLanguage(SKALORA_LOCALE_DIR, dir_->Path("no translations")), QString());
    TMainForm form(Options());
    QCOMPARE(Control<QGroupBox>(form, "OutputBevel")->title(), QStringLiteral(" Output "));
    QCOMPARE(Control<QComboBox>(form, "FilterBox")->itemText(0), QStringLiteral("sharp - slow"));
    QCOMPARE(std::string(EFOpenError("x.jpg").what()), std::string("File x.jpg cannot be opened"));
  }

  void aGermanDesktopGetsAWhollyGermanWindow() {
    QCOMPARE(UseWindowLanguage(SKALORA_LOCALE_DIR, SKALORA_WINDOW_TRANSLATIONS_DIR), QStringLiteral("de"));
    // Numbers as the core writes and reads them, not with a decimal comma.
    QCOMPARE(std::string(std::setlocale(LC_NUMERIC, nullptr)), std::string("C"));
    char number[8];
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    QCOMPARE(std::string(number), std::string("2.5"));

    WriteAll(dir_->Path("Skalora.ini"), "[Settings]\nAdd to Filename=\"\"\n");
    WriteAll(dir_->Path("a.jpg"), testsupport::SampleJpegText(testsupport::SampleKind::Baseline));
    WriteAll(dir_->Path("x.txt.jpg"), "not a picture\n");
    MainFormOptions options = Options();
    options.CommandLine = {dir_->Path("a.jpg"), dir_->Path("x.txt.jpg")};
    TMainForm form(options);
    // The window's own texts, and the core's in it.
    QCOMPARE(Control<QGroupBox>(form, "OutputBevel")->title(), QStringLiteral(" Ausgabe "));
    QCOMPARE(WithoutMnemonic(Control<QLabel>(form, "Label3")->text()), QStringLiteral("Namenszusatz:"));
    QCOMPARE(Control<QLineEdit>(form, "AddtoFileEdit")->accessibleName(), QStringLiteral("Namenszusatz"));
    QCOMPARE(Control<QGroupBox>(form, "Bevel2")->title(), QStringLiteral(" JPEG-Qualität "));
    QCOMPARE(Control<QTabWidget>(form, "PageControl")->tabText(0), QStringLiteral("Neuberechnung"));
    QCOMPARE(Control<QComboBox>(form, "FilterBox")->itemText(0), QStringLiteral("scharf - langsam"));
    QCOMPARE(WithoutMnemonic(Control<QCheckBox>(form, "AutoOrientBox")->text()), QStringLiteral("Aufrichten"));
    QVERIFY2(Control<QCheckBox>(form, "AutoOrientBox")->toolTip().startsWith(QStringLiteral("Dreht oder spiegelt")),
             qPrintable(Control<QCheckBox>(form, "AutoOrientBox")->toolTip()));
    QCOMPARE(Control<QLabel>(form, "StatusLabel")->text(), QStringLiteral("JPEG-Fotos hierher ziehen"));

    // The command line's batch: the overwrite question, then the report of
    // the file that failed, in the core's words.
    QSignalSpy done(&form, &TMainForm::BatchCompleted);
    QString question, report;
    AnswerTheBatchsBoxes(&question, &report);
    QVERIFY(done.wait(10000));
    QCOMPARE(question, QStringLiteral("Wollen Sie die Dateien überschreiben?"));
    QVERIFY2(report.startsWith(QStringLiteral("1 geschrieben, 1 gescheitert\n")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Gescheitert: 1\n  x.txt.jpg: JPEG-Fehler #")), qPrintable(report));
    QVERIFY2(
        Control<QLabel>(form, "StatusLabel")->text().startsWith(QStringLiteral("1 geschrieben, 1 gescheitert — in ")),
        qPrintable(Control<QLabel>(form, "StatusLabel")->text()));

    TInfoForm about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Über ..."));
    const QString memo = about.findChild<QPlainTextEdit*>(QStringLiteral("InfoMemo"))->toPlainText();
    QVERIFY2(memo.startsWith(QStringLiteral("Skalora - Resize ist ein kleines Werkzeug")), qPrintable(memo));
  }
};

QTEST_MAIN(GermanWindowTest)
#include "GermanWindowTest.moc"
