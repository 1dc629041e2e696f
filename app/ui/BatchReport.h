// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The report at the end of a window batch that did not write every file:
// the counts, and each file that failed, was written with a warning or was
// skipped, by name with its reason, in the order of the names. The list is
// scrollable and selectable, so it can be copied whole.
#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "app/batch/BatchDriver.h"
#include "app/ui/ReportLine.h"

// "3 written, 1 failed, 2 skipped; 1 written with a warning".
QString BatchReportCounts(const BatchOutcome& outcome, const std::vector<TReportLine>& lines);

// One line a file, control characters in names and reasons written out:
// "NAME: failed: REASON", "NAME: warning: REASON", "NAME: skipped (REASON)".
QString BatchReportText(const std::vector<TReportLine>& lines);

class TBatchReport : public QDialog {
  Q_OBJECT

 public:
  TBatchReport(const BatchOutcome& outcome, const std::vector<TReportLine>& lines, QWidget* parent);
};
