// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/PresetBox.h"

#include <algorithm>
#include <stdexcept>

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "app/settings/Settings.h"

// Keeps a list of presets, a summary line and the window's controls in step, and holds photos
// until the user asks for them to be resized. It reaches the controls only through two callbacks:
// readChoices_ fetches the present choices and showChoices_ puts new ones in place. Entry 0 of the
// list stands for the current choices and entry n for all_[n - 1], built-in presets before the
// user's. Saving, renaming and deleting each edit a copy of userPresets_, pass it to Store, and
// only then rebuild the list and refresh. The user's presets are read through the settingsPath_
// member, which must therefore be initialised before userPresets_.
TPresetBox::TPresetBox(std::string settingsPath, std::function<Choices()> readChoices,
                       std::function<void(const Choices&)> showChoices, QWidget* parent)
    : QWidget(parent),
      settingsPath_(std::move(settingsPath)),
      readChoices_(std::move(readChoices)),
      showChoices_(std::move(showChoices)),
      userPresets_(ReadUserPresets(settingsPath_)) {
  setObjectName(QStringLiteral("PresetBox"));
  PresetList = new QComboBox;
  PresetList->setObjectName(QStringLiteral("PresetList"));
  PresetList->setToolTip(tr("Sets the choices below to a preset"));
  auto* label = new QLabel(tr("&Preset:"));
  label->setBuddy(PresetList);
  PresetMenuBtn = new QToolButton;
  PresetMenuBtn->setObjectName(QStringLiteral("PresetMenuBtn"));
  PresetMenuBtn->setText(QStringLiteral("…"));
  PresetMenuBtn->setToolTip(tr("Save, rename or delete your own presets"));
  PresetMenuBtn->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(PresetMenuBtn);
  menu->addAction(tr("Save as preset …"), this, &TPresetBox::SaveAsPreset);
  QAction* rename = menu->addAction(tr("Rename preset …"), this, &TPresetBox::RenameSelectedPreset);
  QAction* remove = menu->addAction(tr("Delete preset"), this, &TPresetBox::DeleteSelectedPreset);
  // Decided each time the menu opens, because the selection may have changed since; entry 0 and
  // the built-in presets can be neither renamed nor deleted.
  connect(menu, &QMenu::aboutToShow, this, [this, rename, remove] {
    rename->setEnabled(UserPresetSelected());
    remove->setEnabled(UserPresetSelected());
  });
  PresetMenuBtn->setMenu(menu);
  SummaryLabel = new QLabel;
  SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setForegroundRole(QPalette::PlaceholderText);
  WaitingLabel = new QLabel;
  WaitingLabel->setObjectName(QStringLiteral("WaitingLabel"));
  WaitingLabel->setWordWrap(true);
  ResizeWaitingBtn = new QPushButton(tr("&Resize"));
  ResizeWaitingBtn->setObjectName(QStringLiteral("ResizeWaitingBtn"));
  WaitingLabel->setVisible(false);
  ResizeWaitingBtn->setVisible(false);
  connect(ResizeWaitingBtn, &QPushButton::clicked, this, [this] {
    WaitingLabel->setVisible(false);
    ResizeWaitingBtn->setVisible(false);
    // held_ is emptied before the signal goes out, and the row is hidden before that, so a slot
    // that calls HoldPhotos again keeps its new names and its visible row.
    emit ResizeHeld(std::exchange(held_, {}));
  });

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label, 0, 0);
  layout->addWidget(PresetList, 0, 1);
  layout->addWidget(PresetMenuBtn, 0, 2);
  layout->addWidget(SummaryLabel, 1, 0, 1, 3);
  layout->addWidget(WaitingLabel, 2, 0, 1, 2);
  layout->addWidget(ResizeWaitingBtn, 2, 2);
  layout->setColumnStretch(1, 1);

  FillList();
  // Activated, not only changed: choosing the changed preset again sets the
  // controls back to it.
  connect(PresetList, &QComboBox::activated, this, &TPresetBox::ApplySelectedPreset);
}

void TPresetBox::ApplySelectedPreset() {
  if (const Preset* preset = SelectedPreset()) {
    // The preset is laid over the choices the controls hold now, not over a fresh set. With entry
    // 0 selected there is no preset, and the controls stay as they are.
    Choices choices = readChoices_();
    ApplyPreset(preset->Values, choices);
    showChoices_(choices);
  }
  Refresh();
}

// Rebuilding all_ invalidates every pointer SelectedPreset has returned. Clearing the list loses
// the selection, and the first item added becomes current, so a caller that wants another entry
// selected must set it afterwards.
void TPresetBox::FillList() {
  all_ = AllPresets(userPresets_);
  PresetList->clear();
  PresetList->addItem(tr("Current choices"));
  for (const Preset& preset : all_) PresetList->addItem(QString::fromStdString(ShownName(preset)));
}

const Preset* TPresetBox::SelectedPreset() const {
  const int index = PresetList->currentIndex();
  // Entry 0 and the -1 of an empty list both give null; entry 3 gives all_[2]. The pointer is good
  // only until the next FillList.
  return index >= 1 && index <= static_cast<int>(all_.size()) ? &all_[static_cast<std::size_t>(index - 1)] : nullptr;
}

bool TPresetBox::UserPresetSelected() const {
  const Preset* preset = SelectedPreset();
  return preset != nullptr && !preset->BuiltIn();
}

void TPresetBox::ChoosePreset(int index) {
  // Setting the index from code does not emit activated, so the preset has to be applied by the
  // call that follows.
  PresetList->setCurrentIndex(index);
  ApplySelectedPreset();
}

// Call once, after the window's controls are made: findChildren sees only those that exist by
// then, and a second call would connect them all again. The box's own controls are left out, since
// their handlers call Refresh themselves.
void TPresetBox::WatchControls(QWidget* window) {
  const auto outsideBox = [this](QWidget* widget) { return widget != this && !isAncestorOf(widget); };
  for (auto* button : window->findChildren<QAbstractButton*>())
    if (outsideBox(button) && button->isCheckable()) connect(button, &QAbstractButton::toggled, this, &TPresetBox::Refresh);
  for (auto* box : window->findChildren<QComboBox*>())
    if (outsideBox(box)) connect(box, &QComboBox::currentIndexChanged, this, &TPresetBox::Refresh);
  for (auto* box : window->findChildren<QSpinBox*>())
    if (outsideBox(box)) connect(box, &QSpinBox::valueChanged, this, &TPresetBox::Refresh);
  for (auto* slider : window->findChildren<QSlider*>())
    if (outsideBox(slider)) connect(slider, &QSlider::valueChanged, this, &TPresetBox::Refresh);
  // This also finds the line edits inside spin boxes, so one change there can run Refresh more
  // than once; it only rewrites texts, so repeating it does no harm.
  for (auto* edit : window->findChildren<QLineEdit*>())
    if (outsideBox(edit)) connect(edit, &QLineEdit::textChanged, this, &TPresetBox::Refresh);
  for (auto* pages : window->findChildren<QTabWidget*>())
    if (outsideBox(pages)) connect(pages, &QTabWidget::currentChanged, this, &TPresetBox::Refresh);
  Refresh();
}

void TPresetBox::ShowMatchingPreset() {
  const Choices choices = readChoices_();
  const auto match =
      std::find_if(all_.begin(), all_.end(), [&](const Preset& preset) { return MatchesPreset(preset.Values, choices); });
  // The first match wins. A match at all_[2] selects entry 3, and no match selects entry 0. The
  // controls are not touched, as they already hold these values.
  PresetList->setCurrentIndex(match == all_.end() ? 0 : static_cast<int>(match - all_.begin()) + 1);
  Refresh();
}

void TPresetBox::Refresh() {
  const Choices choices = readChoices_();
  const int index = PresetList->currentIndex();
  if (const Preset* preset = SelectedPreset()) {
    // The name comes from the preset and not from the item's text, so "(changed)" is never added
    // twice and goes away once the choices match again.
    const QString name = QString::fromStdString(ShownName(*preset));
    PresetList->setItemText(index, MatchesPreset(preset->Values, choices) ? name : tr("%1 (changed)").arg(name));
  }
  // The summary describes what the controls hold, not the selected preset, so the live choices are
  // wrapped in a nameless Preset.
  const Preset current{.Name = {}, .Word = {}, .Values = choices};
  SummaryLabel->setText(QString::fromStdString(PresetSummary(current)));
}

void TPresetBox::HoldPhotos(std::vector<std::string> names) {
  // Names still waiting from an earlier call are replaced, not added to.
  held_ = std::move(names);
  if (held_.empty()) return;
  WaitingLabel->setText(held_.size() == 1 ? tr("1 photo or folder waits: choose, then Resize")
                                           : tr("%1 photos or folders wait: choose, then Resize").arg(held_.size()));
  WaitingLabel->setVisible(true);
  ResizeWaitingBtn->setVisible(true);
  ResizeWaitingBtn->setDefault(true);
}

QString TPresetBox::AskName(const QString& title, const QString& start) {
  // An answer set beforehand is used once, in place of the dialog. The test is for null, so an
  // empty but non-null answer counts too. A cancelled dialog or a name of blanks comes back empty,
  // which the callers take as "do nothing".
  if (!nextAnswer_.isNull()) return std::exchange(nextAnswer_, QString()).trimmed();
  return QInputDialog::getText(this, title, tr("Name:"), QLineEdit::Normal, start).trimmed();
}

bool TPresetBox::Confirm(const QString& question) {
  if (testing_) return true;
  // No is the default button, so pressing Enter by reflex neither replaces nor deletes a preset.
  return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

// userPresets_ changes only after the file has been written. On failure the error is shown and
// false returned; callers must then leave the list alone, as it still agrees with userPresets_.
bool TPresetBox::Store(const std::vector<Preset>& presets) {
  try {
    WriteUserPresets(settingsPath_, presets);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, window()->windowTitle(), QString::fromStdString(error.what()));
    return false;
  }
  userPresets_ = presets;
  return true;
}

void TPresetBox::SaveAsPreset() {
  const QString asked = AskName(tr("Save as preset"), QString());
  if (asked.isEmpty()) return;
  const std::string name = asked.toStdString();
  if (const std::string refusal = PresetNameRefusal(name); !refusal.empty()) {
    QMessageBox::warning(this, window()->windowTitle(), QString::fromStdString(refusal));
    return;
  }
  std::vector<Preset> presets = userPresets_;
  const Preset preset{.Name = name, .Word = {}, .Values = PresetValuesOf(readChoices_())};
  // Asking FindPreset about one preset at a time applies its own rule for equal names and still
  // yields a position in `presets`. Its result may point into the temporary list, so it is only
  // compared with null.
  const auto same = std::find_if(presets.begin(), presets.end(),
                                 [&](const Preset& p) { return FindPreset({p}, name) != nullptr; });
  if (same != presets.end()) {
    if (!Confirm(tr("Replace your preset “%1”?").arg(QString::fromStdString(same->Name)))) return;
    *same = preset;
  } else {
    presets.push_back(preset);
  }
  if (!Store(presets)) return;
  FillList();
  const auto at = std::find_if(userPresets_.begin(), userPresets_.end(), [&](const Preset& p) { return p.Name == name; });
  // Turns a position among the user's presets into a list entry: with 5 built-in presets, position
  // 1 becomes 5 + 1 + 1 = 7. The search finds the name, as Store has just put it into
  // userPresets_.
  PresetList->setCurrentIndex(static_cast<int>(BuiltInPresets().size() + (at - userPresets_.begin())) + 1);
  Refresh();
}

void TPresetBox::RenameSelectedPreset() {
  if (!UserPresetSelected()) return;
  // The reverse of the sum in SaveAsPreset: entry 7 with 5 built-in presets gives 6 - 5 = 1. The
  // check above must come first, since for a built-in preset this unsigned subtraction would wrap
  // round.
  const std::size_t at = static_cast<std::size_t>(PresetList->currentIndex() - 1) - BuiltInPresets().size();
  const QString asked = AskName(tr("Rename preset"), QString::fromStdString(userPresets_[at].Name));
  if (asked.isEmpty()) return;
  const std::string name = asked.toStdString();
  std::string refusal = PresetNameRefusal(name);
  std::vector<Preset> presets = userPresets_;
  // Searched in the copy, so that the result can be compared by address with presets[at]. Finding
  // the preset itself is no clash, so a new name that still matches its old one is accepted.
  const Preset* other = FindPreset(presets, name);
  if (refusal.empty() && other != nullptr && other != &presets[at])
    refusal = tr("You have a preset “%1” already.").arg(asked).toStdString();
  if (!refusal.empty()) {
    QMessageBox::warning(this, window()->windowTitle(), QString::fromStdString(refusal));
    return;
  }
  presets[at].Name = name;
  if (!Store(presets)) return;
  // Read before FillList resets the selection. Renaming moves no preset, so the same index still
  // fits.
  const int index = PresetList->currentIndex();
  FillList();
  PresetList->setCurrentIndex(index);
  Refresh();
}

void TPresetBox::DeleteSelectedPreset() {
  if (!UserPresetSelected()) return;
  const std::size_t at = static_cast<std::size_t>(PresetList->currentIndex() - 1) - BuiltInPresets().size();
  if (!Confirm(tr("Delete your preset “%1”?").arg(QString::fromStdString(userPresets_[at].Name)))) return;
  std::vector<Preset> presets = userPresets_;
  presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(at));
  if (!Store(presets)) return;
  // The rebuilt list falls back to entry 0, "Current choices"; the controls keep the values they
  // had.
  FillList();
  Refresh();
}
