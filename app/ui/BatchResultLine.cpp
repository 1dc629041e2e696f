// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchResultLine.h"

#include <algorithm>

#include <QDir>
#include <QFontMetrics>

#include "app/batch/ResultCounts.h"
#include "app/ui/ChoiceControls.h"
#include "files/PrintableText.h"

namespace {

// A folder as the user knows it: absolute, without a "/" at its end.
QString ShownFolder(const std::string& folder) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(FileNameText(PrintableText(folder))));
}

}  // namespace

QString BatchResultLine(const BatchOutcome& outcome, const QFontMetrics& metrics, int width) {
  if (outcome.Processed + FailedFiles(outcome) + outcome.Skipped == 0) return {};
  // With one folder, the line without it says how much room the folder has.
  const QString withoutFolder = QString::fromStdString(ResultText(outcome, {}));
  if (outcome.Folders.size() != 1) return withoutFolder;
  const int room = std::max(0, width - metrics.horizontalAdvance(withoutFolder));
  const QString folder = metrics.elidedText(ShownFolder(outcome.Folders.front()), Qt::ElideMiddle, room);
  return QString::fromStdString(ResultText(outcome, folder.toStdString()));
}

QString BatchCountsText(long written, long failed, long skipped) {
  return QString::fromStdString(CountsText(written, failed, skipped));
}

QString BatchResultFolders(const BatchOutcome& outcome) {
  QStringList folders;
  for (const std::string& folder : outcome.Folders) folders.append(ShownFolder(folder));
  return folders.join('\n');
}
