// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What became of a batch's files, in the words that the window's result
// line and headless mode's last line share: "3 written, 1 failed,
// 2 skipped — in /home/me/Pictures", or "— in 2 folders" when the outputs
// lie in several beside their originals. No failed or skipped file: no
// count of them.
#pragma once

#include <string>

#include "app/batch/BatchDriver.h"

// The files that failed (failures of the batch itself, with no file's
// name, not counted).
long FailedFiles(const BatchOutcome& outcome);

// "3 written, 1 failed, 2 skipped": the written always, the failed and the
// skipped when there are any.
std::string CountsText(long written, long failed, long skipped);

// The one folder that holds every output: the only folder written in, or
// the chosen output folder whose subfolders they lie in; empty when the
// outputs lie in several folders beside their originals, or nowhere.
std::string HoldingFolder(const BatchOutcome& outcome);

// The counts and where the outputs lie: " — in " and `shownFolder` (the
// HoldingFolder as the caller shows it) when there is one, " — in 2
// folders" for several beside the originals, nothing for none.
std::string ResultText(const BatchOutcome& outcome, const std::string& shownFolder);
