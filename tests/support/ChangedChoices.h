// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Choices with one choice, or every choice a preset carries, away from its
// value: for the tests that a preset copies, keeps and compares each of
// them, new ones included.
#pragma once

#include <string>
#include <type_traits>

#include "app/choices/ChoiceTable.h"
#include "app/choices/Presets.h"

// Moves the row's choice to another value of its kind that is in range and
// names an item: the next item, a number one higher (one lower at the top),
// the other state of a switch, a longer text.
inline void ChangeChoice(const ChoiceRow& row, Choices& choices) {
  std::visit(
      [&](auto field) {
        auto& value = choices.*field;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_enum_v<Value>)
          value = static_cast<Value>((static_cast<int>(value) + 1) % static_cast<int>(row.Items.size()));
        else if constexpr (std::is_same_v<Value, bool>)
          value = !value;
        else if constexpr (std::is_same_v<Value, std::string>)
          value += "x";
        else
          value = static_cast<std::int64_t>(value) < row.Max ? value + 1 : value - 1;
      },
      row.Field);
}

// The defaults with every choice a preset carries changed.
inline Choices EveryPresetChoiceChanged() {
  Choices choices;
  for (const ChoiceRow& row : ChoiceTable())
    if (InPreset(row)) ChangeChoice(row, choices);
  return choices;
}
