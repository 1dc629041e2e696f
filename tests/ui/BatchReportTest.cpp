// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The end-of-batch report: its groups in their order with their counts,
// names from the folder they share, the earlier outputs folded until
// unfolded, long lines wrapped.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "FindControl.h"
#include "app/ui/BatchReport.h"
#include "messages/Messages.h"

namespace {

using Kind = TReportLine::Kind;

// One photo's name for every earlier output: the report groups them by the
// reason's start.
const std::string kEarlier = Message(MessageId::EarlierOutput, "a.jpg");

// A second run's report, in the order of the names: skipped names and
// earlier outputs come first, the failures last.
const std::vector<TReportLine> kSecondRun = {
    {Kind::Skipped, "/home/me/Pictures/notes.txt", "not a .jpg or .jpeg file"},
    {Kind::Skipped, "/home/me/Pictures/# a.jpg", kEarlier},
    {Kind::Skipped, "/home/me/Pictures/2024/# b.jpg", kEarlier},
    {Kind::Warning, "/home/me/Pictures/2024/cut.jpg", "Premature end of JPEG file"},
    {Kind::Warning, "/home/me/Pictures/2024/cut.jpg", "Corrupt JPEG data"},
    {Kind::Skipped, "/home/me/Pictures/2024/# c.jpg", kEarlier},
    {Kind::Failed, "/home/me/Pictures/2024/bad.jpg", "JPEG error #53: Not a JPEG file"},
    {Kind::Failed, "/home/me/Pictures/zero.jpg", "the file is empty"},
};

}  // namespace

class BatchReportTest : public QObject {
  Q_OBJECT

 private slots:
  void failuresLeadThenWarningsThenSkipped_data() {
    QTest::addColumn<bool>("unfolded");
    QTest::addColumn<QString>("text");
    QTest::newRow("earlier outputs folded") << false
                                            << "Failed: 2\n"
                                               "  2024/bad.jpg: JPEG error #53: Not a JPEG file\n"
                                               "  zero.jpg: the file is empty\n"
                                               "Written with a warning: 1\n"
                                               "  2024/cut.jpg: Premature end of JPEG file\n"
                                               "  2024/cut.jpg: Corrupt JPEG data\n"
                                               "Skipped: 4\n"
                                               "  notes.txt: not a .jpg or .jpeg file\n"
                                               "  3 outputs of an earlier run";
    QTest::newRow("unfolded") << true
                              << "Failed: 2\n"
                                 "  2024/bad.jpg: JPEG error #53: Not a JPEG file\n"
                                 "  zero.jpg: the file is empty\n"
                                 "Written with a warning: 1\n"
                                 "  2024/cut.jpg: Premature end of JPEG file\n"
                                 "  2024/cut.jpg: Corrupt JPEG data\n"
                                 "Skipped: 4\n"
                                 "  notes.txt: not a .jpg or .jpeg file\n"
                                 "  # a.jpg: " +
                                     QString::fromStdString(kEarlier) +
                                     "\n"
                                     "  2024/# b.jpg: " +
                                     QString::fromStdString(kEarlier) +
                                     "\n"
                                     "  2024/# c.jpg: " +
                                     QString::fromStdString(kEarlier);
  }
  void failuresLeadThenWarningsThenSkipped() {
    QFETCH(bool, unfolded);
    QFETCH(QString, text);
    QCOMPARE(BatchReportFolder(kSecondRun), std::string("/home/me/Pictures/"));
    QCOMPARE(BatchReportText(kSecondRun, unfolded), text);
  }

  // Names in several top folders are shown whole; one earlier output is
  // one line, without a group for what did not happen.
  void namesWithoutACommonFolderStayWhole() {
    const std::vector<TReportLine> lines = {{Kind::Skipped, "/a/# x.jpg", kEarlier},
                                            {Kind::Failed, "/b/y.jpg", "broken"}};
    QCOMPARE(BatchReportFolder(lines), std::string());
    QCOMPARE(BatchReportText(lines, false),
             QStringLiteral("Failed: 1\n  /b/y.jpg: broken\nSkipped: 1\n  1 output of an earlier run"));
  }

  // The dialog: the counts, the folder, the list wrapped (not cut), and the
  // button that unfolds the earlier outputs and folds them again.
  void dialogUnfoldsTheEarlierOutputs() {
    BatchOutcome outcome;
    outcome.Processed = 5;
    std::vector<TReportLine> lines = kSecondRun;
    lines.push_back({Kind::Failed, "/home/me/Pictures/" + std::string(300, 'x') + ".jpg", "too long to cut"});
    TBatchReport report(outcome, lines, nullptr);
    report.show();
    QVERIFY(QTest::qWaitForWindowExposed(&report));
    QCOMPARE(Control<QLabel>(report, "ReportCounts")->text(),
             QStringLiteral("5 written, 3 failed, 4 skipped; 1 written with a warning"));
    QCOMPARE(Control<QLabel>(report, "ReportFolder")->text(), QStringLiteral("In /home/me/Pictures/"));
    auto* list = Control<QPlainTextEdit>(report, "ReportList");
    QCOMPARE(list->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(list->toPlainText().contains(QString(300, 'x') + ".jpg: too long to cut"));
    auto* unfold = Control<QPushButton>(report, "UnfoldEarlierOutputs");
    QVERIFY(unfold->isVisible());
    QVERIFY(list->toPlainText().endsWith("  3 outputs of an earlier run"));
    unfold->click();
    QVERIFY(list->toPlainText().endsWith("  2024/# c.jpg: " + QString::fromStdString(kEarlier)));
    unfold->click();
    QVERIFY(list->toPlainText().endsWith("  3 outputs of an earlier run"));

    TBatchReport without(outcome, {{Kind::Failed, "/p/a.jpg", "broken"}}, nullptr);
    QVERIFY(!Control<QPushButton>(without, "UnfoldEarlierOutputs")->isVisibleTo(&without));
  }
};

QTEST_MAIN(BatchReportTest)
#include "BatchReportTest.moc"
