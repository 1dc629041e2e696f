// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchReport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/batch/FolderPhotos.h"
#include "app/ui/BatchFiles.h"
#include "app/ui/BatchResultLine.h"
#include "app/ui/ChoiceControls.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

using Kind = TReportLine::Kind;

// Files, not lines: a file with two warnings has two lines, one after the other.
long Count(const std::vector<TReportLine>& lines, Kind kind) {
  long files = 0;
  const TReportLine* previous = nullptr;
  for (const TReportLine& line : lines) {
    // A file counts at the first line of its run, so lines of one file and kind must be adjacent:
    // warnings for a, a, b give 2, but a, b, a would give 3.
    if (line.What == kind && (previous == nullptr || previous->What != kind || previous->FileName != line.FileName))
      ++files;
    // Moves on for lines of other kinds too, so a line of another kind ends a run.
    previous = &line;
  }
  return files;
}

bool IsEarlierOutput(const TReportLine& line) {
  return line.What == Kind::Skipped && IsEarlierOutputReason(line.Reason);
}

QString GroupHeading(Kind kind, long files) {
  switch (kind) {
    case Kind::Failed:
      return TBatchReport::tr("Failed: %1").arg(files);
    case Kind::Warning:
      return TBatchReport::tr("Written with a warning: %1").arg(files);
    case Kind::Skipped:
      // Skipped leaves the switch for the return below it, so the function returns a heading on
      // every path.
      break;
  }
  return TBatchReport::tr("Skipped: %1").arg(files);
}

}  // namespace

QString BatchReportCounts(const BatchOutcome& outcome, const std::vector<TReportLine>& lines) {
  // The written count comes from the outcome; failed and skipped are counted from the lines, so
  // they agree with the group headings in BatchReportText.
  QString counts = BatchCountsText(outcome.Processed, Count(lines, Kind::Failed), Count(lines, Kind::Skipped));
  if (const long warned = Count(lines, Kind::Warning); warned > 0)
    counts += warned == 1 ? TBatchReport::tr("; 1 written with a warning")
                          : TBatchReport::tr("; %1 written with warnings").arg(warned);
  return counts;
}

std::string BatchReportFolder(const std::vector<TReportLine>& lines) {
  std::vector<std::string> names;
  for (const TReportLine& line : lines) names.push_back(line.FileName);
  const std::string folder = CommonFolder(names);
  // A bare root counts as no shared folder, so "/a/x.jpg" and "/b/y.jpg" keep their full names
  // instead of losing the leading "/".
  return folder == "/" ? std::string() : folder;
}

QString BatchReportText(const std::vector<TReportLine>& lines, bool unfoldEarlierOutputs) {
  // Length of the start to cut from each name, taken over the lines of all groups: with "/p/" it
  // is 3, and "/p/sub/a.jpg" shows as "sub/a.jpg".
  const std::size_t from = BatchReportFolder(lines).size();
  QStringList text;
  // This list sets the order of the groups in the report, whatever order the lines came in.
  for (const Kind kind : {Kind::Failed, Kind::Warning, Kind::Skipped}) {
    const long files = Count(lines, kind);
    if (files == 0) continue;
    text.append(GroupHeading(kind, files));
    long earlierOutputs = 0;
    for (const TReportLine& line : lines) {
      if (line.What != kind) continue;
      // Folded lines are still part of the heading's count: two other skipped names and five
      // earlier outputs appear under "Skipped: 7".
      if (IsEarlierOutput(line) && !unfoldEarlierOutputs) {
        ++earlierOutputs;
        continue;
      }
      // The cut comes before PrintableText because `from` counts bytes of the raw name, and
      // writing out control characters can change the length.
      const QString name = FileNameText(PrintableText(line.FileName.substr(from)));
      // Both values go into one arg call, which fills the places in a single pass, so a "%2"
      // inside a file name stays as it is.
      text.append(QStringLiteral("  %1: %2").arg(name, QString::fromStdString(PrintableText(line.Reason))));
    }
    // The folded line closes its group, even when the earlier outputs stood between other skipped
    // names.
    if (earlierOutputs > 0)
      text.append(QStringLiteral("  ") + (earlierOutputs == 1
                                              ? TBatchReport::tr("1 output of an earlier run")
                                              : TBatchReport::tr("%1 outputs of an earlier run").arg(earlierOutputs)));
  }
  return text.join('\n');
}

TBatchReport::TBatchReport(const BatchOutcome& outcome, const std::vector<TReportLine>& lines, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BatchReport"));
  setWindowTitle(parent != nullptr ? parent->windowTitle() : QString());
  auto* counts = new QLabel(BatchReportCounts(outcome, lines));
  counts->setObjectName(QStringLiteral("ReportCounts"));
  const std::string folder = BatchReportFolder(lines);
  auto* where = new QLabel(tr("In %1").arg(FileNameText(PrintableText(folder))));
  where->setObjectName(QStringLiteral("ReportFolder"));
  where->setWordWrap(true);
  where->setVisible(!folder.empty());
  // The list opens folded, matching the unchecked state of the button below.
  auto* list = new QPlainTextEdit(BatchReportText(lines, false));
  list->setObjectName(QStringLiteral("ReportList"));
  list->setAccessibleName(tr("Report"));
  // Read, selected and copied, never edited; long lines wrap.
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  list->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Sized in units of the list's own font, about 70 characters by 12 lines, so the minimum grows
  // with the font.
  list->setMinimumSize(list->fontMetrics().averageCharWidth() * 70, list->fontMetrics().lineSpacing() * 12);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // The earlier outputs, one line each, on demand.
  auto* unfold = buttons->addButton(tr("&Show earlier outputs"), QDialogButtonBox::ActionRole);
  unfold->setObjectName(QStringLiteral("UnfoldEarlierOutputs"));
  unfold->setCheckable(true);
  // The button shows only if unfolding would change the text; without earlier outputs both texts
  // are the same.
  unfold->setVisible(BatchReportText(lines, true) != list->toPlainText());
  // The lambda keeps its own copy of the lines, since the constructor's reference may be gone by
  // the time the button is pressed. With the list as context, the connection ends when the list
  // does.
  connect(unfold, &QPushButton::toggled, list,
          [list, lines](bool unfolded) { list->setPlainText(BatchReportText(lines, unfolded)); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(counts);
  layout->addWidget(where);
  // Only the list has a stretch factor, so it takes the extra height when the dialog grows.
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
}
