// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: the program's name and version, its maker with the build
// date, the maker's web address and a short description. The program creates
// it once, after the main window, and the main window shows it modally from
// its "About ..." button; closing it only hides it.
#pragma once

#include <QDialog>

class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class TInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoForm(QWidget* parent = nullptr);

  // The maker's web address that TheURLText shows and opens.
  static const QString kMakerUrl;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void LayOut();
  void FormShow();
  void OKButtonClick();
  void TheURLTextClick();

  QLabel* AppIcon;
  QLabel* StaticText1;
  QFrame* Bevel2;
  QLabel* Label1;
  QLabel* TheURLText;
  QPlainTextEdit* InfoMemo;
  QPushButton* OKButton;
};
