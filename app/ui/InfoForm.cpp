// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/InfoForm.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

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

// Lays the controls out: the icon on the left, beside it the title over its
// rule, the maker's line, the address and the description, and the button
// centred below. Margins and spacings are drawn in layout pixels
// (TFixedLayout) and grow with the desktop's font; the description's box
// is made large enough for all its lines, without scrolling. The window
// keeps the size its layout asks, at least its layout's 253 by 190 pixels.
void TInfoForm::LayOut() {
  const TFixedLayout scale(font());
  const auto s = [&scale](int pixels) { return scale.Scaled(pixels); };
  const QFontMetrics metrics(InfoMemo->font());
  int textWidth = 0;
  const QStringList description = Description();
  for (const QString& line : description) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  // The document margin lies on both sides of the text; one pixel spare
  // against rounding.
  const int margins = 2 * static_cast<int>(std::ceil(InfoMemo->document()->documentMargin())) +
                      2 * InfoMemo->frameWidth() + 1;
  InfoMemo->setFixedSize(std::max(s(185), textWidth + margins),
                         std::max(s(65), static_cast<int>(description.size()) * metrics.lineSpacing() + margins));
  AppIcon->setFixedSize(32, 32);
  Bevel2->setFixedHeight(2);
  OKButton->setMinimumSize(s(75), s(25));

  auto* text = new QVBoxLayout;
  text->setSpacing(s(3));
  text->addWidget(StaticText1);
  text->addWidget(Bevel2);
  text->addSpacing(s(3));
  text->addWidget(Label1);
  text->addSpacing(s(4));
  text->addWidget(TheURLText);
  text->addSpacing(s(4));
  text->addWidget(InfoMemo);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(s(8), s(8), s(12), s(9));
  grid->setHorizontalSpacing(s(16));
  grid->setVerticalSpacing(s(10));
  grid->addWidget(AppIcon, 0, 0, Qt::AlignTop);
  grid->addLayout(text, 0, 1);
  grid->addWidget(OKButton, 1, 0, 1, 2, Qt::AlignHCenter);
  setFixedSize(grid->sizeHint().expandedTo(QSize(s(253), s(190))));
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
