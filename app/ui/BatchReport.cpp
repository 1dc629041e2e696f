// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchReport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ui/BatchResultLine.h"
#include "app/ui/ChoiceControls.h"
#include "files/PrintableText.h"

namespace {

// Files, not lines: a file with two warnings has two lines, one after the other.
long Count(const std::vector<TReportLine>& lines, TReportLine::Kind kind) {
  long files = 0;
  const TReportLine* previous = nullptr;
  for (const TReportLine& line : lines) {
    if (line.What == kind && (previous == nullptr || previous->What != kind || previous->FileName != line.FileName))
      ++files;
    previous = &line;
  }
  return files;
}

}  // namespace

QString BatchReportCounts(const BatchOutcome& outcome, const std::vector<TReportLine>& lines) {
  QString counts = BatchCountsText(outcome.Processed, Count(lines, TReportLine::Kind::Failed),
                                   Count(lines, TReportLine::Kind::Skipped));
  if (const long warned = Count(lines, TReportLine::Kind::Warning); warned > 0)
    counts += warned == 1 ? TBatchReport::tr("; 1 written with a warning")
                          : TBatchReport::tr("; %1 written with warnings").arg(warned);
  return counts;
}

QString BatchReportText(const std::vector<TReportLine>& lines) {
  QStringList text;
  for (const TReportLine& line : lines) {
    const QString name = FileNameText(PrintableText(line.FileName));
    const QString reason = QString::fromStdString(PrintableText(line.Reason));
    switch (line.What) {
      case TReportLine::Kind::Failed: text.append(TBatchReport::tr("%1: failed: %2").arg(name, reason)); break;
      case TReportLine::Kind::Warning: text.append(TBatchReport::tr("%1: warning: %2").arg(name, reason)); break;
      case TReportLine::Kind::Skipped: text.append(TBatchReport::tr("%1: skipped (%2)").arg(name, reason)); break;
    }
  }
  return text.join('\n');
}

TBatchReport::TBatchReport(const BatchOutcome& outcome, const std::vector<TReportLine>& lines, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BatchReport"));
  setWindowTitle(parent != nullptr ? parent->windowTitle() : QString());
  auto* counts = new QLabel(BatchReportCounts(outcome, lines));
  counts->setObjectName(QStringLiteral("ReportCounts"));
  auto* list = new QPlainTextEdit(BatchReportText(lines));
  list->setObjectName(QStringLiteral("ReportList"));
  // Read, selected and copied, never edited; long names scroll sideways.
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  list->setMinimumSize(list->fontMetrics().averageCharWidth() * 70, list->fontMetrics().lineSpacing() * 12);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(counts);
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
}
