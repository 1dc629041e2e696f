// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/ChoiceControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

// Ties the window's controls to fields of Choices, so that Show fills the controls from the
// choices and Read writes their state back. Each binding supplies a setter and a getter for its
// widget; Show and Read run the stored functions in order. The functions hold plain widget
// pointers, so the widgets must still exist at either call. File names pass through Qt's file name
// encoding both ways.
std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString FileNameText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

void TChoiceControls::Bind(QSpinBox* box, int Choices::*field) {
  Bind<int>(field, [box](int value) { box->setValue(value); }, [box] { return box->value(); });
}

void TChoiceControls::Bind(QSlider* slider, int Choices::*field) {
  Bind<int>(field, [slider](int value) { slider->setValue(value); }, [slider] { return slider->value(); });
}

void TChoiceControls::Bind(QCheckBox* box, bool Choices::*field) {
  Bind<bool>(field, [box](bool value) { box->setChecked(value); }, [box] { return box->isChecked(); });
}

void TChoiceControls::BindPhotoInformation(QComboBox* box, bool Choices::*keep, bool Choices::*stripLocation) {
  // The values are positions in the box, so its entries must stand in this order.
  enum : int { StripAll, AllButTheLocation, KeepAll };
  show_.push_back([=](const Choices& choices) {
    // `keep` decides first: when it is false, `stripLocation` has no influence on the entry shown.
    box->setCurrentIndex(!(choices.*keep) ? StripAll : choices.*stripLocation ? AllButTheLocation : KeepAll);
  });
  read_.push_back([=](Choices& choices) {
    // Entry 0 gives false and false, entry 1 true and true, entry 2 true and false.
    choices.*keep = box->currentIndex() != StripAll;
    choices.*stripLocation = box->currentIndex() == AllButTheLocation;
  });
}

void TChoiceControls::Bind(QLineEdit* edit, std::string Choices::*field) {
  Bind<std::string>(
      field, [edit](std::string value) { edit->setText(FileNameText(value)); },
      [edit] { return FileNameBytes(edit->text()); });
}

void TChoiceControls::Show(const Choices& choices) const {
  for (const auto& show : show_) show(choices);
}

void TChoiceControls::Read(Choices& choices) const {
  // Fields without a binding keep the value the caller passed in.
  for (const auto& read : read_) read(choices);
}

void TChoiceControls::SetComboIndex(QComboBox* box, int index) { box->setCurrentIndex(index); }

int TChoiceControls::ComboIndex(const QComboBox* box) { return box->currentIndex(); }

void TChoiceControls::CheckButton(QButtonGroup* group, int id) {
  // An id that no button has, such as -1, leads to the unchecking below.
  if (QAbstractButton* button = group->button(id)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; unchecking all needs a
  // moment without it.
  group->setExclusive(false);
  for (QAbstractButton* each : group->buttons()) each->setChecked(false);
  group->setExclusive(true);
}

// Gives -1 when no button is checked, which CheckButton turns back into that state.
int TChoiceControls::CheckedButton(const QButtonGroup* group) { return group->checkedId(); }
