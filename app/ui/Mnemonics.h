// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Alt mnemonics for a window's buttons and labels, in any language: each
// text without one gets the first of its letters that no text before it
// took (a word's first letter before the others), so the choice table's
// texts and every translation get theirs without a "&" in the catalogues.
// A text that has one keeps it, and its letter is taken.
#pragma once

#include <vector>

#include <QChar>
#include <QSet>

class QString;
class QWidget;

// `widgets` in the order of their claim: buttons (push, check, radio) and
// labels (a label's letter moves the focus to its buddy); the letters in
// `taken` are not given while a text has another. A text whose letters are
// all taken shares one (Alt moves to each holder in turn), never one of
// `firm`; none at all when that leaves none. Returns `taken` and the
// letters given. Widgets never shown at once (the pages' own) may each
// start from the same letters.
QSet<QChar> GiveMnemonics(const std::vector<QWidget*>& widgets, QSet<QChar> taken = {}, const QSet<QChar>& firm = {});

// The text without its mnemonic marks, as it is shown and announced.
QString WithoutMnemonic(const QString& text);
