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

#include "app/ui/LinkDateText.h"
#include "app/ui/ProgramIcon.h"

const QString TInfoForm::kMakerUrl = QStringLiteral("https://orvelin.example.org");

namespace {

// The description, line by line as the memo shows it; the first four lines
// end with a blank.
const QStringList kDescription = {
    QStringLiteral("Skalora - Resize is a little tool to resize "),
    QStringLiteral("JPG-images. Just drop any number of "),
    QStringLiteral("images onto the programicon or the "),
    QStringLiteral("running programm and they will get "),
    QStringLiteral("resized and saved."),
};

template <typename TWidget>
TWidget* Place(TWidget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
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
  setWindowTitle(QStringLiteral("About ..."));
  setFixedSize(253, 190);  // grown to fit the texts below (FitToTexts)

  AppIcon = Place(new QLabel(this), "AppIcon", 8, 8, 32, 32);
  AppIcon->setPixmap(ProgramIcon().pixmap(32, 32));

  StaticText1 = Place(new QLabel(QStringLiteral("Skalora - Resize v1.3"), this), "StaticText1", 56, 8,
                      141, 17);
  QFont titleFont(QStringLiteral("Verdana"));
  titleFont.setPixelSize(12);
  titleFont.setBold(true);
  StaticText1->setFont(titleFont);
  SetTextColour(StaticText1, palette().color(QPalette::ButtonText));

  // A rule under the title: only the top edge of its box is drawn.
  Bevel2 = Place(new QFrame(this), "Bevel2", 56, 28, 185, 2);
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);

  Label1 = Place(new QLabel(QStringLiteral("Orvelin"), this), "Label1", 56, 36, 56, 13);
  SetTextColour(Label1, palette().color(QPalette::ButtonText));

  TheURLText = Place(new QLabel(kMakerUrl, this), "TheURLText", 56, 56, 164, 17);
  QFont linkFont = TheURLText->font();
  linkFont.setUnderline(true);
  TheURLText->setFont(linkFont);
  SetTextColour(TheURLText, QColor(0, 0, 128));  // navy
  TheURLText->setCursor(Qt::PointingHandCursor);
  TheURLText->installEventFilter(this);

  InfoMemo = Place(new QPlainTextEdit(this), "InfoMemo", 56, 80, 185, 65);
  InfoMemo->setPlainText(kDescription.join(QLatin1Char('\n')));
  // The lines break where they do above, and the memo is made large enough
  // for all of them (FitToTexts): no scroll bars.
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

  OKButton = Place(new QPushButton(QStringLiteral("OK"), this), "OKButton", 104, 156, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &TInfoForm::OKButtonClick);

  // Only the memo and the button take the focus, in that order.
  setTabOrder(InfoMemo, OKButton);

  FormCreate();
  FitToTexts();
}

// The places above are those of the window's design at an 8-point MS Sans
// Serif. Desktop fonts are often wider and taller, so the texts get the room
// they need: controls widen and the memo grows to show all its lines without
// scrolling; the controls below and the window follow. The window keeps a
// fixed size all the same.
void TInfoForm::FitToTexts() {
  const auto widen = [](QWidget* widget) {
    widget->resize(std::max(widget->width(), widget->sizeHint().width()),
                   std::max(widget->height(), widget->sizeHint().height()));
  };
  widen(StaticText1);
  widen(TheURLText);

  const QFontMetrics metrics(InfoMemo->font());
  int textWidth = 0;
  for (const QString& line : kDescription) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  // The document margin lies on both sides of the text; one pixel spare
  // against rounding.
  const int margins = 2 * static_cast<int>(std::ceil(InfoMemo->document()->documentMargin())) +
                      2 * InfoMemo->frameWidth() + 1;
  const int lines = static_cast<int>(kDescription.size());
  InfoMemo->resize(std::max(InfoMemo->width(), textWidth + margins),
                   std::max(InfoMemo->height(), lines * metrics.lineSpacing() + margins));

  const int columnRight = std::max({InfoMemo->geometry().right(), StaticText1->geometry().right(),
                                    TheURLText->geometry().right(), Label1->geometry().right()});
  Bevel2->resize(columnRight - Bevel2->x() + 1, Bevel2->height());
  InfoMemo->resize(columnRight - InfoMemo->x() + 1, InfoMemo->height());

  // Beside the design's 12-pixel right margin and 11 pixels between the memo
  // and the button, 9 below it.
  const int width = std::max(253, columnRight + 1 + 12);
  widen(OKButton);
  OKButton->move(OKButton->x() + (width - 253) / 2, InfoMemo->geometry().bottom() + 1 + 11);
  setFixedSize(width, std::max(190, OKButton->geometry().bottom() + 1 + 9));
}

// The build date is read once, when the window is made.
void TInfoForm::FormCreate() {
  Label1->setText(QStringLiteral("Orvelin - ") + LinkDateText());
  Label1->adjustSize();
}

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
