// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/ResultCounts.h"

#include <algorithm>

#include "messages/Messages.h"

long FailedFiles(const BatchOutcome& outcome) {
  return std::count_if(outcome.Failures.begin(), outcome.Failures.end(),
                       [](const FileFailure& failure) { return !failure.FileName.empty(); });
}

std::string CountsText(long written, long failed, long skipped) {
  std::string counts = Message(MessageId::CountWritten, written);
  if (failed > 0) counts += Message(MessageId::CountFailed, failed);
  if (skipped > 0) counts += Message(MessageId::CountSkipped, skipped);
  return counts;
}

std::string HoldingFolder(const BatchOutcome& outcome) {
  if (outcome.Folders.empty()) return {};
  // This comes before the chosen output folder: when every output lies in one mirrored subfolder,
  // that subfolder is named and not the folder above it.
  if (outcome.Folders.size() == 1) return outcome.Folders.front();
  return outcome.OutputFolder;
}

std::string ResultText(const BatchOutcome& outcome, const std::string& shownFolder) {
  const std::string counts = CountsText(outcome.Processed, FailedFiles(outcome), outcome.Skipped);
  if (outcome.Folders.empty()) return counts;
  // Folders were written in, so an empty holding folder stands here for outputs spread beside
  // their originals, and their number takes the place of a name. Without the check above, a batch
  // that wrote nothing would also come here.
  if (HoldingFolder(outcome).empty()) return counts + Message(MessageId::InFolders, outcome.Folders.size());
  return counts + Message(MessageId::InFolder, shownFolder);
}
