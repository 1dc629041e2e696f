// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchResultLine.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>

#include "app/ui/ChoiceControls.h"
#include "files/PrintableText.h"

namespace {

// A folder as the user knows it: absolute, without a "/" at its end.
QString ShownFolder(const std::string& folder) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(FileNameText(PrintableText(folder))));
}

}  // namespace

QString BatchResultLine(const BatchOutcome& outcome, const QFontMetrics& metrics, int width) {
  const auto failed = std::count_if(outcome.Failures.begin(), outcome.Failures.end(),
                                    [](const FileFailure& failure) { return !failure.FileName.empty(); });
  if (outcome.Processed + failed + outcome.Skipped == 0) return {};
  // Counts of none but the written stay out: the line has little room.
  const QString counts = BatchCountsText(outcome.Processed, failed, outcome.Skipped);
  if (outcome.Folders.empty()) return counts;
  if (outcome.Folders.size() > 1)
    return counts + QCoreApplication::translate("BatchResultLine", " — in %1 folders").arg(outcome.Folders.size());
  const QString before = counts + QCoreApplication::translate("BatchResultLine", " — in ");
  const int room = std::max(0, width - metrics.horizontalAdvance(before));
  return before + metrics.elidedText(ShownFolder(outcome.Folders.front()), Qt::ElideMiddle, room);
}

QString BatchCountsText(long written, long failed, long skipped) {
  QString counts = QCoreApplication::translate("BatchResultLine", "%1 written").arg(written);
  if (failed > 0) counts += QCoreApplication::translate("BatchResultLine", ", %1 failed").arg(failed);
  if (skipped > 0) counts += QCoreApplication::translate("BatchResultLine", ", %1 skipped").arg(skipped);
  return counts;
}

QString BatchResultFolders(const BatchOutcome& outcome) {
  QStringList folders;
  for (const std::string& folder : outcome.Folders) folders.append(ShownFolder(folder));
  return folders.join('\n');
}
