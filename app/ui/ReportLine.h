// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the report at the end of a window batch: a file that failed,
// was written with a warning or was skipped, with the reason.
#pragma once

#include <string>

struct TReportLine {
  enum class Kind { Failed, Warning, Skipped };
  Kind What;
  std::string FileName;
  std::string Reason;
};
