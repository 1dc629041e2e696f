// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own icon, for its windows and the about window.
#pragma once

#include <QIcon>

// The icon in every size it is drawn in (16 to 256 pixels).
QIcon ProgramIcon();
