// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TPresetBox: the preset box at the top of the main window. Its list holds
// "Current choices" and the presets (the built-ins, then the user's own);
// choosing a preset sets the controls to it, and a control changed after
// that shows the preset as changed. Below it one line says what the
// controls' choices do, so a batch started from the command line ("Open
// With") shows the choices it uses before it starts. "Save as preset …",
// "Rename preset …" and "Delete preset" keep the user's presets in the
// settings file at once, so that the command line and the file managers'
// actions have them too. Photos a file manager handed over "for choosing"
// (`skalora-resize --choose FILE...`) wait here until "Resize" is pressed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/choices/Presets.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

class TPresetBox : public QWidget {
  Q_OBJECT

 public:
  // `readChoices` gives the controls' choices, `showChoices` sets the
  // controls to choices.
  TPresetBox(std::string settingsPath, std::function<Choices()> readChoices,
             std::function<void(const Choices&)> showChoices, QWidget* parent = nullptr);

  // Follows every control under `window` (but the box's own): a change
  // updates what the box shows.
  void WatchControls(QWidget* window);
  // Says again which preset the controls hold, and what they do.
  void Refresh();
  // Shows the first preset whose choices the controls hold, or "Current
  // choices" (the window calls it once the settings file is applied).
  void ShowMatchingPreset();
  // Photos that wait for the user's choices and "Resize".
  void HoldPhotos(std::vector<std::string> names);

  // The user's own presets as the box holds them.
  const std::vector<Preset>& UserPresets() const { return userPresets_; }
  // Chooses the list's entry of that preset (0: "Current choices"), as the
  // user does.
  void ChoosePreset(int index);

  QComboBox* PresetList;
  // What the controls' choices do (PresetSummary).
  QLabel* SummaryLabel;
  QToolButton* PresetMenuBtn;
  QLabel* WaitingLabel;
  QPushButton* ResizeWaitingBtn;

  // For tests: the name the next "Save as preset …" or "Rename preset …"
  // asks for is this one instead of the dialog's, and from then on every
  // question is answered Yes.
  void AnswerNextDialog(const QString& name) {
    nextAnswer_ = name;
    testing_ = true;
  }

 public slots:
  void SaveAsPreset();
  void RenameSelectedPreset();
  void DeleteSelectedPreset();

 signals:
  // "Resize" for the photos that waited.
  void ResizeHeld(const std::vector<std::string>& names);

 private:
  void FillList();
  // Sets the controls to the list's preset (none for "Current choices").
  void ApplySelectedPreset();
  // The list's preset (built-ins first), or null for "Current choices".
  const Preset* SelectedPreset() const;
  bool UserPresetSelected() const;
  // Writes the user's presets; a failure is shown and undoes the change.
  bool Store(const std::vector<Preset>& presets);
  // A name from the dialog (or AnswerNextDialog); empty: cancelled.
  QString AskName(const QString& title, const QString& start);
  bool Confirm(const QString& question);

  std::string settingsPath_;
  std::function<Choices()> readChoices_;
  std::function<void(const Choices&)> showChoices_;
  std::vector<Preset> userPresets_;
  std::vector<Preset> all_;
  std::vector<std::string> held_;
  QString nextAnswer_;
  bool testing_ = false;
};
