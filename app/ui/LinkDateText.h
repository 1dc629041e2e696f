// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The build date of the running program as the about window shows it.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

// The build date of the running program (RunningProgramTimeStamp) in the
// user's short date format; a program without a build time shows 1 January 1970.
QString LinkDateText();

// The date of `seconds` since 1970-01-01 00:00:00, taken as UTC whatever the
// local time zone, in `locale`'s short date format.
QString LinkDateText(std::uint32_t seconds, const QLocale& locale = QLocale::system());
