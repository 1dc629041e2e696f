// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The report at the end of a window batch that did not write every file:
// the counts, then the files that failed, those written with a warning and
// the names skipped, each group headed by its count, each file by its name
// from the folder that all of them share, with its reason. The outputs of
// an earlier run among the skipped names fold into one line with their
// count, which a button unfolds. Long lines wrap; the list is selectable,
// so it can be copied whole.
#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "app/batch/BatchDriver.h"
#include "app/ui/ReportLine.h"

// "3 written, 1 failed, 2 skipped; 1 written with a warning".
QString BatchReportCounts(const BatchOutcome& outcome, const std::vector<TReportLine>& lines);

// The folder the report's names are shown from (with its "/"); empty when
// they share none but the root.
std::string BatchReportFolder(const std::vector<TReportLine>& lines);

// The groups, one line a file, control characters in names and reasons
// written out:
//   Failed: 1
//     sub/bad.jpg: REASON
//   Written with a warning: 1
//     cut.jpg: REASON
//   Skipped: 12
//     notes.txt: not a photo (.jpg, .jpeg, ...)
//     10 outputs of an earlier run
// The last line only while `unfoldEarlierOutputs` is false; otherwise each
// of them on its own line.
QString BatchReportText(const std::vector<TReportLine>& lines, bool unfoldEarlierOutputs);

class TBatchReport : public QDialog {
  Q_OBJECT

 public:
  TBatchReport(const BatchOutcome& outcome, const std::vector<TReportLine>& lines, QWidget* parent);
};
