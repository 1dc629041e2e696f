// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/choices/Presets.h"

#include <algorithm>
#include <type_traits>

#include "messages/Language.h"
#include "messages/Messages.h"

namespace {

// A built-in preset: the defaults of every choice it carries, then its own.
// Each resizes on the "Resample" page with the sharp filter and never
// enlarges (a preset makes smaller copies: a photo already below its size
// would only grow in bytes), and writes beside the originals with a suffix,
// so that the outputs sort beside their photos.
Preset BuiltIn(const char* name, const char* word, ResizeSide side, int width, int height, int quality,
               const char* suffix) {
  // Values starts from the initializers in Choices, so a field not set below keeps its default.
  // The word passed in must not be empty, since Preset::BuiltIn() tells the two kinds of preset
  // apart by it.
  Preset preset{.Name = name, .Word = word, .Values = {}};
  Choices& v = preset.Values;
  v.ActivePage = Page::Resample;
  v.Filter = ResizeFilter::Sharp;
  v.ResizeTo = side;
  // The mode's own number: a side's pixels, or the box.
  if (side == ResizeSide::Box || side == ResizeSide::Fill) {
    v.BoxWidth = width;
    v.BoxHeight = height;
  } else {
    // The height is not read for these modes, and the box stays at its default 600 x 600.
    v.Size = width;
  }
  v.Quality = quality;
  v.NeverEnlarge = true;
  v.Addition = suffix;
  v.AdditionAt = AdditionPlace::End;
  v.OutputFolder.clear();
  return preset;
}

// Only A to Z change. Bytes of accented letters pass through untouched, so "É" and "é" count as
// different, whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal reads as many characters of b as a has, and
// would run past the end of a shorter b.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The page is tested first, because ResizeTo has no say on the "Fixed Ratio" page. Page::None
// takes the same way as Page::Resample.
std::string SizePart(const Choices& v) {
  if (v.ActivePage == Page::FixedRatio) {
    const ChoiceItem* scale = ChosenItem(&Choices::Scale, v.Scale);
    return Message(MessageId::PresetFixedRatio, scale != nullptr ? scale->Text : "?");
  }
  switch (v.ResizeTo) {
    case ResizeSide::LongestSide: return Message(MessageId::PresetLongestSide, v.Size);
    case ResizeSide::Height: return Message(MessageId::PresetHeight, v.Size);
    case ResizeSide::Width: return Message(MessageId::PresetWidth, v.Size);
    case ResizeSide::Box: return Message(MessageId::PresetInsideBox, v.BoxWidth, v.BoxHeight);
    case ResizeSide::Percent: return Message(MessageId::PresetPercent, v.Percent);
    case ResizeSide::Fill: return Message(MessageId::PresetFillBox, v.BoxWidth, v.BoxHeight);
    case ResizeSide::None: break;
  }
  return Message(MessageId::PresetNoSize);
}

}  // namespace

// Both tests are needed: InPresets is true by default, so a row without a section would otherwise
// count as carried.
bool InPreset(const ChoiceRow& row) { return row.Section != nullptr && row.InPresets; }

const std::vector<Preset>& BuiltInPresets() {
  // Built at the first call and kept until the program ends, so pointers into the list stay valid.
  // The names are stored in English and translated only when shown.
  static const std::vector<Preset> presets = [] {
    std::vector<Preset> list;
    list.push_back(BuiltIn(N_("For e-mail"), "for-email", ResizeSide::LongestSide, 1600, 1600, 80, "-email"));
    // For pages: files that show while they load, the colours as a browser
    // that ignores profiles shows them, and no camera data or GPS position.
    Preset web = BuiltIn(N_("For the web"), "for-web", ResizeSide::Box, 2048, 2048, 82, "-web");
    // Optimize and KeepMetadata repeat their defaults here; Progressive and KeepProfile depart
    // from theirs.
    web.Values.Optimize = true;
    web.Values.Progressive = Progression::Always;
    web.Values.KeepProfile = false;
    web.Values.KeepMetadata = false;
    list.push_back(web);
    list.push_back(BuiltIn(N_("Full HD"), "full-hd", ResizeSide::Box, 1920, 1080, 85, "-hd"));
    list.push_back(BuiltIn(N_("Thumbnail"), "thumbnail", ResizeSide::Box, 320, 320, 75, "-thumb"));
    return list;
  }();
  return presets;
}

std::vector<Preset> AllPresets(const std::vector<Preset>& userPresets) {
  std::vector<Preset> all = BuiltInPresets();
  all.insert(all.end(), userPresets.begin(), userPresets.end());
  return all;
}

void ApplyPreset(const Choices& preset, Choices& choices) {
  // The visit hands over a member pointer of the row's own type, so one lambda copies enums,
  // numbers, switches and texts alike. Fields whose rows fail InPreset keep what they held.
  for (const ChoiceRow& row : ChoiceTable())
    if (InPreset(row)) std::visit([&](auto field) { choices.*field = preset.*field; }, row.Field);
}

bool MatchesPreset(const Choices& preset, const Choices& choices) {
  for (const ChoiceRow& row : ChoiceTable()) {
    if (!InPreset(row)) continue;
    const bool same = std::visit([&](auto field) { return choices.*field == preset.*field; }, row.Field);
    if (!same) return false;
  }
  return true;
}

// ApplyPreset with the roles turned round: the current choices are the source, and a fresh set of
// defaults receives them.
Choices PresetValuesOf(const Choices& choices) {
  Choices values;
  ApplyPreset(choices, values);
  return values;
}

// The first match wins, and the pointer goes into the caller's vector: it dangles once that vector
// is changed or destroyed. A user preset's empty Word is not compared, or an empty name would find
// it.
const Preset* FindPreset(const std::vector<Preset>& presets, const std::string& name) {
  for (const Preset& preset : presets)
    if (SameIgnoringCase(name, preset.Name) || SameIgnoringCase(name, ShownName(preset)) ||
        (preset.BuiltIn() && SameIgnoringCase(name, preset.Word)))
      return &preset;
  return nullptr;
}

std::string ShownName(const Preset& preset) { return preset.BuiltIn() ? Translated(preset.Name.c_str()) : preset.Name; }

std::string PresetSummary(const Preset& preset) {
  const Choices& v = preset.Values;
  std::vector<std::string> parts = {SizePart(v), Message(MessageId::PresetQuality, v.Quality)};
  if (v.LimitFileSize) parts.push_back(Message(MessageId::PresetAtMostKB, v.MaxFileSize));
  if (v.Progressive == Progression::Always) parts.push_back(Message(MessageId::PresetProgressive));
  if (!v.KeepProfile) parts.push_back(Message(MessageId::PresetToSrgb));
  parts.push_back(Message(!v.KeepMetadata   ? MessageId::PresetStripsPhotoInformation
                          : v.StripLocation ? MessageId::PresetKeepsAllButTheLocation
                                            : MessageId::PresetKeepsPhotoInformation));
  parts.push_back(Message(v.AdditionAt == AdditionPlace::End ? MessageId::PresetSuffix : MessageId::PresetPrefix,
                          v.Addition));
  parts.push_back(v.OutputFolder.empty() ? Message(MessageId::PresetBesideOriginals)
                                         : Message(MessageId::PresetIntoFolder, v.OutputFolder));
  // The size and quality parts are there in every case, so front() is valid. Parts a, b and c are
  // joined as (a, b), then (that, c), with the separator left to the message.
  std::string summary = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) summary = Message(MessageId::ItemAndNext, summary, parts[i]);
  return summary;
}

std::string PresetNameRefusal(const std::string& name) {
  if (name.find_first_not_of(" \t") == std::string::npos) return Message(MessageId::PresetNameEmpty);
  if (name.size() > kMaxPresetNameLength) return Message(MessageId::PresetNameTooLong, kMaxPresetNameLength);
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and a name such
  // as "Café" would be refused.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return Message(MessageId::PresetNameControl);
  if (name.find('"') != std::string::npos) return Message(MessageId::PresetNameQuote);
  // The built-in's word, English name and translated name are all taken, in either letter case:
  // "FULL-HD" is refused like "Full HD".
  if (FindPreset(BuiltInPresets(), name) != nullptr) return Message(MessageId::PresetNameBuiltIn, name);
  return {};
}
