// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The line the window shows after a batch, until the next one starts: what
// became of its files and where the outputs lie, in the words headless
// mode's last line has too (ResultCounts.h), e.g.
// "3 written, 1 failed, 2 skipped — in /home/me/Pictures", or "— in 2
// folders" when they lie in several. No failed or skipped file: no count
// of them ("3 written — in /home/me/Pictures").
#pragma once

#include <QString>

#include "app/batch/BatchDriver.h"

class QFontMetrics;

// The line, its folder shortened in the middle so that the whole fits
// `width` pixels; empty for a batch that had no name to look at (the
// command line without names, a batch refused before its first file).
// A `lead` ("Stopped after 748 of 1760") goes in front, also of a batch
// that got to no name.
QString BatchResultLine(const BatchOutcome& outcome, const QFontMetrics& metrics, int width, const QString& lead = {});

// "3 written, 1 failed, 2 skipped" (CountsText): the line's counts and the
// report's.
QString BatchCountsText(long written, long failed, long skipped);

// The folders that received outputs, in full, one per line.
QString BatchResultFolders(const BatchOutcome& outcome);

// The folder of the outputs in full: the one, or the one that holds all of
// them; empty when there is none.
QString BatchOutputFolder(const BatchOutcome& outcome);
