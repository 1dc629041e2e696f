// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A window's control found by its objectName, as the tests reach them: a
// control missing or of another type ends the test program with its name.
#pragma once

#include <QWidget>
#include <QtGlobal>

template <typename TWidget>
TWidget* Control(const QWidget& window, const char* name) {
  auto* widget = window.findChild<TWidget*>(QString::fromLatin1(name));
  if (widget == nullptr) qFatal("no control %s", name);
  return widget;
}
