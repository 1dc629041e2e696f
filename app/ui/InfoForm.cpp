// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/InfoForm.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "app/ui/FixedLayout.h"
#include "app/ui/LinkDateText.h"
#include "app/ui/ProgramIcon.h"

const QString TInfoForm::kMakerUrl = QStringLiteral("https://orvelin.example.org");

namespace {

// The description, line by line as the memo shows it; in English the first
// four lines end with a blank.
QStringList Description() {
  return TInfoForm::tr("Skalora - Resize is a little tool to resize \n"
                       "JPG-images. Just drop any number of \n"
                       "images onto the program icon or the \n"
                       "running program and they will get \n"
                       "resized and saved.")
      .split(QLatin1Char('\n'));
}

template <typename TWidget>
TWidget* Named(TWidget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

}  // namespace

TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InfoForm"));
  setWindowTitle(tr("About ..."));

  AppIcon = Named(new QLabel(this), "AppIcon");
  AppIcon->setPixmap(ProgramIcon().pixmap(32, 32));

  StaticText1 = Named(new QLabel(QStringLiteral("Skalora - Resize v1.3"), this), "StaticText1");
  QFont titleFont(QStringLiteral("Verdana"));
  titleFont.setPixelSize(12);
  titleFont.setBold(true);
  StaticText1->setFont(titleFont);
  SetTextColour(StaticText1, palette().color(QPalette::ButtonText));

  // A rule under the title: only the top edge of its box is drawn.
  Bevel2 = Named(new QFrame(this), "Bevel2");
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);

  Label1 = Named(new QLabel(QStringLiteral("Orvelin"), this), "Label1");
  SetTextColour(Label1, palette().color(QPalette::ButtonText));

  TheURLText = Named(new QLabel(kMakerUrl, this), "TheURLText");
  QFont linkFont = TheURLText->font();
  linkFont.setUnderline(true);
  TheURLText->setFont(linkFont);
  SetTextColour(TheURLText, QColor(0, 0, 128));  // navy
  TheURLText->setCursor(Qt::PointingHandCursor);
  TheURLText->installEventFilter(this);

  InfoMemo = Named(new QPlainTextEdit(this), "InfoMemo");
  InfoMemo->setPlainText(Description().join(QLatin1Char('\n')));
  // The lines break where they do above, and the memo is made large enough
  // for all of them (LayOut): no scroll bars.
  InfoMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  InfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  InfoMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  InfoMemo->setReadOnly(true);
  InfoMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  InfoMemo->setFrameShape(QFrame::NoFrame);
  InfoMemo->setTabChangesFocus(true);
  InfoMemo->setFocusPolicy(Qt::StrongFocus);
  QPalette memoPalette = InfoMemo->palette();
  memoPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
  memoPalette.setColor(QPalette::Text, QColor(128, 128, 128));  // gray
  InfoMemo->setPalette(memoPalette);

  OKButton = Named(new QPushButton(tr("OK"), this), "OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TInfoForm::OKButtonClick);

  // Only the memo and the button take the focus, in that order.
  setTabOrder(InfoMemo, OKButton);

  FormCreate();
  LayOut();
}

// Places the controls in layout pixels (TFixedLayout). The factor grows
// until every text fits its room: the title and the address their labels,
// the maker's line with its build date the room up to the right margin, and
// the description's lines the memo, without scrolling.
void TInfoForm::LayOut() {
  TFixedLayout layout(font());
  const auto fit = [&layout](const QWidget* label, int width, int height) {
    layout.Fit(label->sizeHint().width(), width);
    layout.Fit(label->sizeHint().height(), height);
  };
  fit(StaticText1, 141, 17);
  fit(Label1, 185, 13);
  fit(TheURLText, 164, 17);
  fit(OKButton, 75, 25);
  const QFontMetrics metrics(InfoMemo->font());
  int textWidth = 0;
  const QStringList description = Description();
  for (const QString& line : description) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  // The document margin lies on both sides of the text; one pixel spare
  // against rounding.
  const int margins = 2 * static_cast<int>(std::ceil(InfoMemo->document()->documentMargin())) +
                      2 * InfoMemo->frameWidth() + 1;
  layout.Fit(textWidth + margins, 185);
  layout.Fit(static_cast<int>(description.size()) * metrics.lineSpacing() + margins, 65);

  layout.Place(AppIcon, 8, 8, 32, 32);
  layout.Place(StaticText1, 56, 8, 141, 17);
  layout.Place(Bevel2, 56, 28, 185, 2);
  layout.Place(Label1, 56, 36, 185, 13);
  Label1->adjustSize();
  layout.Place(TheURLText, 56, 56, 164, 17);
  layout.Place(InfoMemo, 56, 80, 185, 65);
  layout.Place(OKButton, 104, 156, 75, 25);
  layout.FixSize(this, 253, 190);
}

// The build date is read once, when the window is made.
void TInfoForm::FormCreate() { Label1->setText(QStringLiteral("Orvelin - ") + LinkDateText()); }

void TInfoForm::FormShow() { OKButton->setFocus(Qt::OtherFocusReason); }

void TInfoForm::OKButtonClick() { accept(); }

// Whether the desktop could open the address is not examined: when it
// cannot, nothing is shown and the window stays as it is.
void TInfoForm::TheURLTextClick() { QDesktopServices::openUrl(QUrl(TheURLText->text())); }

void TInfoForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The window has no cancel button, so Escape does nothing (a dialog would
// otherwise close on it).
void TInfoForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TheURLText && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && TheURLText->rect().contains(mouse->position().toPoint())) {
      TheURLTextClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
