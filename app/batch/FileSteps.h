// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar's one rule: every name of a batch counts kStepsPerFile
// steps once it is done, however it ended (written, failed, refused before
// it started, skipped, stopped). The batch sizes the bar for that many a
// name; a file's job takes its steps as its work goes on (TFileWork::Step,
// at most kStepsPerFile count), and the batch's thread takes the steps
// still missing as it reports the name. So the bar counts names done, and
// a batch that ends normally ends full.
#pragma once

inline constexpr int kStepsPerFile = 3;
