// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of the user's choices. A row names a field of Choices and
// says everything else about it: its key in the settings file, its
// command-line option and what --help says of it, the items of a list with
// their command-line words and window texts, the range of a number, the
// text of a check box. The settings file, headless mode's options and its
// --help, and the window's controls are all made from the table, so a new
// choice is a new field of Choices and a new row here. Its texts are
// English, marked N_ for the catalogues (messages/Language.h); where they
// are shown they are given in the user's language (Translated).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/choices/Choices.h"

// A field of Choices. Its type decides how its values are read and written:
// a list (one of the enums), a number (int), a count (std::uint64_t), a
// switch (bool) or a text (std::string).
using ChoiceField = std::variant<Page Choices::*, ResizeSide Choices::*, FillAnchor Choices::*, ResizeFilter Choices::*,
                                 ScaleRatio Choices::*, AdditionPlace Choices::*, Progression Choices::*,
                                 ChromaSubsampling Choices::*, int Choices::*, std::uint64_t Choices::*,
                                 bool Choices::*, std::string Choices::*>;

// An item of a list: the word that names it on the command line and the
// text that the window shows for it.
struct ChoiceItem {
  const char* Word;
  const char* Text;
};

// What a list index from the settings file that names no item chooses: no
// item (a combo box, the page control), or the nearest one (a radio group
// takes an index above its last item as the last item; below the first it
// chooses none).
enum class BeyondItems { NoItem, NearestItem };

struct ChoiceRow {
  ChoiceField Field;
  // Where the settings file keeps it; no section: it is not kept.
  const char* Section = nullptr;
  const char* Key = nullptr;
  // Whether a preset (Presets.h) carries it: every kept choice that shapes
  // an output does; the overwrite answer and the limits do not.
  bool InPresets = true;
  // Its command-line option; none: only the window sets it. A switch's
  // option turns it on, its OffOption (if any) turns it off. A text's
  // OffOption sets it too, and its Placement says where the text goes:
  // Option chooses the list's item 0, OffOption its item 1 (--prefix TEXT,
  // --suffix TEXT).
  const char* Option = nullptr;
  const char* OffOption = nullptr;
  std::optional<ChoiceField> Placement = std::nullopt;
  // What --help calls a text's value (none: TEXT).
  const char* Argument = nullptr;
  // Another spelling of OffOption, where one word says better what it does.
  const char* OffAlias = nullptr;
  // What --help says of the option: "\n" starts a new line, and {min},
  // {max} and {default} stand for the row's numbers ({default} of a switch:
  // "on" or "off").
  const char* Help = nullptr;
  // Lists: the items, index 0 first.
  std::vector<ChoiceItem> Items = {};
  BeyondItems Beyond = BeyondItems::NoItem;
  // Numbers and counts: the range. The command line refuses a value outside
  // it; the window's controls and the settings file bring a number into it.
  // A count from the settings file needs only to reach Min.
  std::int64_t Min = 0;
  std::int64_t Max = 0;
  // Switches: the text of the window's check box, and its tooltip (none:
  // no tooltip).
  const char* Text = nullptr;
  const char* ToolTip = nullptr;
  // The page whose way of resizing the choice sets; None: both pages use
  // it. Headless mode takes an option of one page as choosing that page.
  Page OnPage = Page::None;
};

// Every choice, in the order in which --help lists the options.
const std::vector<ChoiceRow>& ChoiceTable();

// The row of a field.
const ChoiceRow& ChoiceRowOf(const ChoiceField& field);

// The item that a list's value chooses; null for none.
template <typename E>
const ChoiceItem* ChosenItem(E Choices::*field, E value) {
  const std::vector<ChoiceItem>& items = ChoiceRowOf(field).Items;
  const auto index = static_cast<std::size_t>(value);
  return static_cast<int>(value) >= 0 && index < items.size() ? &items[index] : nullptr;
}

// A number brought into its row's range.
int InRange(int Choices::*field, int value);

// The quality that the encoders of both pages (the JPEG object, cjpeg) get
// for a Quality choice: the choice itself, but 0 as 1, as libjpeg and cjpeg
// both read 0; so TJPEGImage::kMinQuality to kMaxQuality. A choice outside
// its row's range is refused (std::out_of_range): whoever reads a choice
// brings it into range there.
int EncoderQuality(int quality);

// The window texts of a list's items in the user's language, quoted, as a
// sentence gives them: "\"Longest Side\", \"Height\" or \"Width\"".
std::string QuotedItemTexts(const ChoiceRow& row);
