// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Mnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>

namespace {

// The letter after a single "&", or a null character.
QChar MarkedLetter(const QString& text) {
  // The bound leaves out the last character, so a "&" that ends the text marks nothing and i + 1
  // stays in range.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;  // "&&" is a shown "&"
  }
  return {};
}

// Where the mark goes: a free letter starting a word, else any free letter,
// else the first letter that is not firm; -1 for none.
qsizetype FreeLetter(const QString& text, const QSet<QChar>& taken, const QSet<QChar>& firm) {
  qsizetype anywhere = -1;
  qsizetype first = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isLetterOrNumber()) continue;
    // Noted before the taken test, so `first` may be a letter another text holds; it is used only
    // when no free letter exists. With "s" taken, "Stop" sets first = 0, then finds "t" free
    // inside the word and returns 1.
    if (first < 0 && !firm.contains(text[i].toLower())) first = i;
    if (taken.contains(text[i].toLower())) continue;
    if (i == 0 || !text[i - 1].isLetterOrNumber()) return i;
    if (anywhere < 0) anywhere = i;
  }
  return anywhere >= 0 ? anywhere : first;
}

QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

void SetTextOf(QWidget* widget, const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
}

}  // namespace

// Two passes: the first claims the letters of all marks already there, so an unmarked text early
// in the list can't take the letter of a marked one further down. The second then gives letters in
// list order. A widget that is neither button nor label reads as empty text and is passed over.
QSet<QChar> GiveMnemonics(const std::vector<QWidget*>& widgets, QSet<QChar> taken, const QSet<QChar>& firm) {
  for (QWidget* widget : widgets)
    if (const QChar letter = MarkedLetter(TextOf(widget)); !letter.isNull()) taken.insert(letter);
  for (QWidget* widget : widgets) {
    QString text = TextOf(widget);
    if (!MarkedLetter(text).isNull()) continue;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const qsizetype at = FreeLetter(text, taken, firm);
    if (at < 0) continue;
    // Must come before the insert, which moves the letter to at + 1 and leaves the "&" at `at`.
    taken.insert(text[at].toLower());
    text.insert(at, QLatin1Char('&'));
    SetTextOf(widget, text);
  }
  return taken;
}

QString WithoutMnemonic(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skipping the "&" and appending what follows handles both cases: "&Resize" gives "Resize" and
    // "&&" gives "&". A "&" at the very end has nothing to mark and is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown.append(text[i]);
  }
  return shown;
}
