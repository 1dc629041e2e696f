// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress bar says beside its percentage: files done of files to
// do ("12 of 40"), and in headless mode's terminal line the time left once
// a few files are done. The bar moves kStepsPerFile steps a name
// (FileSteps.h), so its numbers give the files.
#pragma once

#include <string>

#include "app/batch/Progress.h"

// Files done before the time left is guessed: the first ones alone say
// little about the rest.
inline constexpr int kFilesBeforeTimeLeft = 3;

int FilesDone(const TProgress& progress);
int FilesToDo(const TProgress& progress);
// The whole percentage done, 0 for an empty bar.
int PercentDone(const TProgress& progress);

// "12 of 40".
std::string FilesDoneText(const TProgress& progress);

// The time the rest will take at the pace of the files done in
// `elapsedSeconds`: "0:42 left", "12:05 left", "1:02:03 left" (rounded up to
// a whole second); empty before kFilesBeforeTimeLeft files are done and once
// all are.
std::string TimeLeftText(const TProgress& progress, double elapsedSeconds);
