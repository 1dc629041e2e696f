// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchResultLine.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>

#include "app/batch/ResultCounts.h"
#include "app/ui/BatchFiles.h"
#include "app/ui/ChoiceControls.h"
#include "files/FileNames.h"
#include "files/PrintableText.h"

namespace {

// A folder as the user knows it: absolute, without a "/" at its end.
QString ShownFolder(const std::string& folder) {
  // A relative folder is resolved against the working directory: "out/" under "/home/me" becomes
  // "/home/me/out".
  return QDir::cleanPath(QDir::current().absoluteFilePath(FileNameText(PrintableText(folder))));
}

}  // namespace

QString BatchResultLine(const BatchOutcome& outcome, const QFontMetrics& metrics, int width, const QString& lead) {
  // With all three counts at zero there is nothing to report but the lead, which may itself be
  // empty.
  if (outcome.Processed + FailedFiles(outcome) + outcome.Skipped == 0) return lead;
  // "Stopped after 748 of 1760: 748 written — in ..."
  const auto led = [&lead](const std::string& text) {
    const QString line = QString::fromStdString(text);
    return lead.isEmpty() ? line : QCoreApplication::translate("BatchResultLine", "%1: %2").arg(lead, line);
  };
  // With one folder, the line without it says how much room the folder has.
  const QString withoutFolder = led(ResultText(outcome, {}));
  const std::string holding = HoldingFolder(outcome);
  if (holding.empty()) return withoutFolder;
  // Stops at 0 when the text alone is too wide: a width of 300 and a text of 340 leave 0, not -40.
  const int room = std::max(0, width - metrics.horizontalAdvance(withoutFolder));
  const QString folder = metrics.elidedText(ShownFolder(holding), Qt::ElideMiddle, room);
  // The line is built again, now with the shortened folder, so the lead and counts stay uncut.
  return led(ResultText(outcome, folder.toStdString()));
}

QString BatchCountsText(long written, long failed, long skipped) {
  return QString::fromStdString(CountsText(written, failed, skipped));
}

QString BatchOutputFolder(const BatchOutcome& outcome) {
  if (outcome.Folders.empty()) return {};
  if (outcome.Folders.size() == 1) return ShownFolder(outcome.Folders.front());
  std::vector<std::string> folders;
  // CommonFolder looks at the folder part of each entry, so without the "/" the last folder would
  // be taken for a file: "/p/a" and "/p/a/b" would give "/p/" instead of "/p/a/".
  for (const std::string& folder : outcome.Folders) folders.push_back(WithTrailingSlash(folder));
  const std::string common = CommonFolder(folders);
  // Nothing in common stays empty here, because ShownFolder would turn an empty name into the
  // working directory.
  return common.empty() ? QString() : ShownFolder(common);
}

QString BatchResultFolders(const BatchOutcome& outcome) {
  QStringList folders;
  for (const std::string& folder : outcome.Folders) folders.append(ShownFolder(folder));
  return folders.join('\n');
}
