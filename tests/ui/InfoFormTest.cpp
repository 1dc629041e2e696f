// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdint>

#include "FindControl.h"
#include "app/program/LinkTimeStamp.h"
#include "app/ui/InfoForm.h"
#include "app/ui/LinkDateText.h"

// Takes the addresses the about window hands to the desktop, so that no
// browser opens during the test.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

class TInfoFormTest : public QObject {
  Q_OBJECT

 private slots:
  void showsItsTexts();
  void labelShowsTheBuildDateOfThisProgram();
  void everyTextFits_data();
  void everyTextFits();
  void linkDateTextTakesTheSecondsAsUtc_data();
  void linkDateTextTakesTheSecondsAsUtc();
  void focusGoesToOkWheneverShown();
  void escapeLeavesItOpen();
  void okClosesItAndTheModalCallReturns_data();
  void okClosesItAndTheModalCallReturns();
  void clickOnTheAddressOpensIt();
};

void TInfoFormTest::showsItsTexts() {
  TInfoForm form;
  QCOMPARE(form.windowTitle(), QStringLiteral("About ..."));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QCOMPARE(Control<QLabel>(form, "StaticText1")->text(), QStringLiteral("Skalora - Resize v1.3"));
  QCOMPARE(Control<QLabel>(form, "TheURLText")->text(), TInfoForm::kMakerUrl);
  QVERIFY(TInfoForm::kMakerUrl.startsWith(QStringLiteral("https://")));

  const auto* memo = Control<QPlainTextEdit>(form, "InfoMemo");
  QVERIFY(memo->isReadOnly());
  QCOMPARE(memo->toPlainText(),
           QStringLiteral("Skalora - Resize is a little tool to resize \n"
                          "JPG-images. Just drop any number of \n"
                          "images onto the program icon or the \n"
                          "running program and they will get \n"
                          "resized and saved."));

  const auto* ok = Control<QPushButton>(form, "OKButton");
  QCOMPARE(ok->text(), QStringLiteral("OK"));
  QVERIFY(ok->isDefault());

  const QPixmap icon = Control<QLabel>(form, "AppIcon")->pixmap();
  QVERIFY(!icon.isNull());
  QCOMPARE(icon.size(), QSize(32, 32));

  // Only the memo and the button take the focus.
  QList<QWidget*> focusable;
  for (QWidget* child : form.findChildren<QWidget*>())
    if (child->focusPolicy() & Qt::TabFocus) focusable.append(child);
  QCOMPARE(focusable.size(), 2);
  QVERIFY(focusable.contains(memo));
  QVERIFY(focusable.contains(ok));
}

void TInfoFormTest::everyTextFits_data() {
  QTest::addColumn<int>("pixelSize");
  QTest::newRow("desktop font") << 0;
  QTest::newRow("large font") << 24;
}

// The window has a fixed size of at least its layout's 253 by 190 pixels,
// grown as far as the desktop's font needs: every text shows in full, the
// memo without scrolling, and nothing overlaps the button or leaves the window.
void TInfoFormTest::everyTextFits() {
  QFETCH(int, pixelSize);
  struct TFontSwitch {
    const QFont desktopFont = QApplication::font();
    ~TFontSwitch() { QApplication::setFont(desktopFont); }
  } fontSwitch;
  if (pixelSize > 0) {
    QFont large = fontSwitch.desktopFont;
    large.setPixelSize(pixelSize);
    QApplication::setFont(large);
  }
  TInfoForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(form.width() >= 253 && form.height() >= 190);
  for (const char* name : {"StaticText1", "Label1", "TheURLText"}) {
    const auto* label = Control<QLabel>(form, name);
    QVERIFY2(label->width() >= label->sizeHint().width(), name);
    QVERIFY2(label->height() >= label->sizeHint().height(), name);
  }
  const auto* memo = Control<QPlainTextEdit>(form, "InfoMemo");
  QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
  QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
  const auto* ok = Control<QPushButton>(form, "OKButton");
  QVERIFY(memo->geometry().bottom() < ok->geometry().top());
  for (const QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    QVERIFY2(form.rect().contains(child->geometry()), qPrintable(child->objectName()));
}

// This test program is linked with a build stamp; the label shows its date.
void TInfoFormTest::labelShowsTheBuildDateOfThisProgram() {
  const std::uint32_t stamp = BuildTimeStamp();
  QVERIFY(stamp != 0);
  const QDate built = QDateTime::fromSecsSinceEpoch(stamp, Qt::UTC).date();
  TInfoForm form;
  QCOMPARE(Control<QLabel>(form, "Label1")->text(),
           QStringLiteral("Orvelin - ") + QLocale::system().toString(built, QLocale::ShortFormat));
}

void TInfoFormTest::linkDateTextTakesTheSecondsAsUtc_data() {
  QTest::addColumn<quint32>("seconds");
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("expected");
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale american(QLocale::English, QLocale::UnitedStates);
  QTest::newRow("2004-03-15 08:30:00, German") << 1079339400u << german << "15.03.04";
  QTest::newRow("2004-03-15 08:30:00, American") << 1079339400u << american << "3/15/04";
  QTest::newRow("2004-03-15 23:59:59 is still the 15th") << 1079395199u << german << "15.03.04";
  QTest::newRow("no build time is 1 January 1970") << 0u << german << "01.01.70";
  QTest::newRow("the fixed stamp is 19 June 1992") << quint32{kFixedLinkTimeStamp} << german
                                                   << "19.06.92";
  QTest::newRow("the last 32-bit second") << 0xFFFFFFFFu << QLocale(QLocale::C) << "7 Feb 2106";
}

// The test runs 14 hours east of UTC (see main), so a date taken in local time
// would come out a day late.
void TInfoFormTest::linkDateTextTakesTheSecondsAsUtc() {
  QFETCH(quint32, seconds);
  QFETCH(QLocale, locale);
  QFETCH(QString, expected);
  QCOMPARE(LinkDateText(seconds, locale), expected);
}

void TInfoFormTest::focusGoesToOkWheneverShown() {
  TInfoForm form;
  auto* ok = Control<QPushButton>(form, "OKButton");
  auto* memo = Control<QPlainTextEdit>(form, "InfoMemo");
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QCOMPARE(QApplication::focusWidget(), ok);

  // Tab goes round the memo and the button only.
  QTest::keyClick(ok, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), memo);
  QTest::keyClick(memo, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), ok);

  // Shown again after the memo had the focus: the button has it again. (The
  // offscreen platform does not activate a window shown a second time, so
  // ask the window which of its controls holds the focus.)
  QTest::keyClick(ok, Qt::Key_Tab);
  QCOMPARE(form.focusWidget(), memo);
  form.hide();
  form.show();
  QCOMPARE(form.focusWidget(), ok);
}

void TInfoFormTest::escapeLeavesItOpen() {
  TInfoForm form;
  QSignalSpy finished(&form, &QDialog::finished);
  form.open();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  for (const char* name : {"OKButton", "InfoMemo"}) {
    QWidget* control = Control<QWidget>(form, name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY2(form.isVisible(), name);
  }
  QCOMPARE(finished.count(), 0);
}

void TInfoFormTest::okClosesItAndTheModalCallReturns_data() {
  QTest::addColumn<bool>("byKey");
  QTest::newRow("click on OK") << false;
  QTest::newRow("Enter") << true;
}

void TInfoFormTest::okClosesItAndTheModalCallReturns() {
  QFETCH(bool, byKey);
  QPointer<TInfoForm> form = new TInfoForm;
  auto* ok = Control<QPushButton>(*form, "OKButton");
  const QString date = Control<QLabel>(*form, "Label1")->text();
  for (int time = 0; time < 2; ++time) {
    QTimer::singleShot(0, form, [&] {
      if (!QTest::qWaitForWindowActive(form)) return form->reject();
      if (byKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(form->exec(), int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
    // Closing only hides the window: the next call shows the same one.
    QVERIFY(!form.isNull());
    QCOMPARE(Control<QLabel>(*form, "Label1")->text(), date);
  }
  delete form;
}

void TInfoFormTest::clickOnTheAddressOpensIt() {
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  TInfoForm form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto* address = Control<QLabel>(form, "TheURLText");
  QCOMPARE(address->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseClick(address, Qt::LeftButton);
  // The address opened is the label's text at the time of the click.
  address->setText(QStringLiteral("https://orvelin.example.org/other"));
  QTest::mouseClick(address, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

  QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(TInfoForm::kMakerUrl),
                                      QUrl(QStringLiteral("https://orvelin.example.org/other"))}));
  QVERIFY(form.isVisible());
}

int main(int argc, char** argv) {
  // 14 hours east of UTC (POSIX zones count westward).
  qputenv("TZ", "UTC-14");
  QApplication app(argc, argv);
  TInfoFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "InfoFormTest.moc"
