// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TChoiceControls: the window's controls as choices. Each control is bound
// to the field of Choices that it shows, so that all choices are shown in
// the controls, and read back from them, in one go; a field without a
// control keeps its value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/choices/Choices.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QString;

class TChoiceControls {
 public:
  // A list: the index of the chosen item (-1: none).
  template <typename E>
  void Bind(QComboBox* box, E Choices::*field) {
    Bind<E>(field, [box](E value) { SetComboIndex(box, static_cast<int>(value)); },
            [box] { return static_cast<E>(ComboIndex(box)); });
  }
  template <typename E>
  void Bind(QButtonGroup* group, E Choices::*field) {
    Bind<E>(field, [group](E value) { CheckButton(group, static_cast<int>(value)); },
            [group] { return static_cast<E>(CheckedButton(group)); });
  }
  void Bind(QSpinBox* box, int Choices::*field);
  void Bind(QSlider* slider, int Choices::*field);
  void Bind(QCheckBox* box, bool Choices::*field);
  // What the outputs carry of the photo information, in three named
  // items: "strip all" (keep off), "keep all but the location" (keep and
  // strip on), "keep all" (keep on, strip off).
  void BindPhotoInformation(QComboBox* box, bool Choices::*keep, bool Choices::*stripLocation);
  // File names are bytes; the edit shows them as the system decodes them.
  void Bind(QLineEdit* edit, std::string Choices::*field);
  // Any other control (the page control): how it shows a value, how it
  // gives it back.
  template <typename T>
  void Bind(T Choices::*field, std::function<void(T)> show, std::function<T()> read) {
    show_.push_back([field, show = std::move(show)](const Choices& choices) { show(choices.*field); });
    read_.push_back([field, read = std::move(read)](Choices& choices) { choices.*field = read(); });
  }

  // Shows every bound field, in the order of binding.
  void Show(const Choices& choices) const;
  // Reads every bound field into `choices`.
  void Read(Choices& choices) const;

 private:
  static void SetComboIndex(QComboBox* box, int index);
  static int ComboIndex(const QComboBox* box);
  // Checks the button of that id, or none when there is no such button.
  static void CheckButton(QButtonGroup* group, int id);
  static int CheckedButton(const QButtonGroup* group);

  std::vector<std::function<void(const Choices&)>> show_;
  std::vector<std::function<void(Choices&)>> read_;
};

// The bytes of a file name that a control shows, and back.
std::string FileNameBytes(const QString& name);
QString FileNameText(const std::string& bytes);
