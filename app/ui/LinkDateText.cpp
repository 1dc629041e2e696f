// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/LinkDateText.h"

#include <QDate>

#include "app/program/LinkTimeStamp.h"

// Turns seconds since 1970 into a date by whole days, dropping the time of day: 86399 gives 1
// January 1970, 86400 the 2nd.
QString LinkDateText() { return LinkDateText(RunningProgramTimeStamp()); }

QString LinkDateText(std::uint32_t seconds, const QLocale& locale) {
  constexpr std::uint32_t kSecondsPerDay = 86400;
  const QDate date = QDate(1970, 1, 1).addDays(seconds / kSecondsPerDay);
  return locale.toString(date, QLocale::ShortFormat);
}
