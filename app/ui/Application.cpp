// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Application.h"

#include <QApplication>

#include "app/ui/ProgramIcon.h"

// Makes the program's icon the one Qt uses by default for its windows.
void SetUpApplication() { QApplication::setWindowIcon(ProgramIcon()); }
