// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/ProgramIcon.h"

// Gathers six PNG sizes from the program's resources into one icon for Qt to pick from.
QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/skalora-resize-%1.png").arg(size), QSize(size, size));
  return icon;
}
