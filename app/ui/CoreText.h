// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A text of the Qt-free core (the choice table's items, check box texts and
// tooltips) as the window shows it: in the user's language.
#pragma once

#include <QString>

#include "messages/Language.h"

inline QString CoreText(const char* english) { return QString::fromUtf8(Translated(english)); }
