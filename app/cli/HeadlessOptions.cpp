// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/HeadlessOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/batch/WorkerCount.h"
#include "messages/Language.h"
#include "messages/Messages.h"

namespace {

// One option of the command line, "--name value" or "--name=value", taking
// its value from the next argument when it has none of its own.
class TOptionArgument {
 public:
  // Splits at the first "=" only, so "--prefix=a=b" is the name "--prefix" with the value "a=b".
  // `at` is the caller's own index into `arguments`, held by reference so that Value() can move
  // it; both must outlive this object.
  TOptionArgument(const std::vector<std::string>& arguments, std::size_t& at) : arguments_(arguments), at_(at) {
    const std::string& argument = arguments[at];
    name_ = argument;
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name_ = argument.substr(0, equals);
      inlineValue_ = argument.substr(equals + 1);
    }
  }

  const std::string& Name() const { return name_; }

  // Call it once per option: without an inline value, each call takes one more argument. An inline
  // value wins even when it is empty, so "--suffix=" gives an empty text instead of eating the
  // next argument. The next argument is taken whatever it looks like, so a value may begin with a
  // dash.
  std::string Value() {
    if (inlineValue_) return *inlineValue_;
    if (at_ + 1 >= arguments_.size()) throw EHeadlessUsage(Message(MessageId::ValueMissing, name_));
    // Moves the parser's loop index onto the value, so that its next round starts behind it and
    // does not take the value for a FILE.
    return arguments_[++at_];
  }

  // For an option that takes no value.
  void NoValue() const {
    // An empty value counts as well: "--quiet=" is refused like "--quiet=1", since the "=" alone
    // decides whether inlineValue_ is set.
    if (inlineValue_) throw EHeadlessUsage(Message(MessageId::TakesNoValue, name_));
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t& at_;
  std::string name_;
  std::optional<std::string> inlineValue_;
};

// "sharp|normal|fast".
std::string ItemWords(const ChoiceRow& row) {
  std::string words;
  for (const ChoiceItem& item : row.Items) {
    if (!words.empty()) words += '|';
    words += item.Word;
  }
  return words;
}

// Reads the whole of `value` as a decimal number from `low` to `high`, both included, or throws.
// from_chars takes no leading space or "+", and no "-" for an unsigned type, and `stop` must reach
// the end, so "12px" is not a number. `low` and `high` must fit Integer, as they are cast to it
// for the comparison.
template <typename Integer>
Integer Number(const std::string& option, const std::string& value, std::int64_t low, std::int64_t high) {
  Integer number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  // A number too large for Integer sets `error` too and is reported as not a number; only one that
  // fits the type reaches the range check below.
  if (value.empty() || error != std::errc() || stop != end)
    throw EHeadlessUsage(Message(MessageId::NotANumber, option, value));
  if (number < static_cast<Integer>(low) || number > static_cast<Integer>(high))
    throw EHeadlessUsage(Message(MessageId::NumberOutOfRange, option, value, low, high));
  return number;
}

// Each kind of value as its option sets it.
template <typename E>
  requires std::is_enum_v<E>
void SetFromOption(const ChoiceRow& row, TOptionArgument& option, E& value) {
  // The word's position in the row becomes the enumerator, so Items must stand in the order of E's
  // values: a match at index 2 stores static_cast<E>(2). The word has to match exactly, letter
  // case included.
  const std::string word = option.Value();
  for (std::size_t i = 0; i < row.Items.size(); ++i) {
    if (word == row.Items[i].Word) {
      value = static_cast<E>(i);
      return;
    }
  }
  throw EHeadlessUsage(Message(MessageId::UnknownValue, option.Name(), word, ItemWords(row)));
}

// The limits are the row's Min and Max, the same two that Description() fills into the help text,
// so what --help promises is what is enforced.
void SetFromOption(const ChoiceRow& row, TOptionArgument& option, int& value) {
  value = Number<int>(option.Name(), option.Value(), row.Min, row.Max);
}

// Parsed as an unsigned 64-bit number from the start, so a value beyond the range of int is not
// cut. row.Min must not be negative here, as Number casts it to the unsigned type.
void SetFromOption(const ChoiceRow& row, TOptionArgument& option, std::uint64_t& value) {
  value = Number<std::uint64_t>(option.Name(), option.Value(), row.Min, row.Max);
}

// --size N, or --size WxH: the box's width and height. A single number is
// the number of the run's "Resize to" mode (known once every option is
// read): the percent, a square box N×N (the settings file's box height
// would be a size nobody typed), or the side's pixels; each in the range
// of its row.
void SetSizeFromOption(const std::string& option, const std::string& value, HeadlessRequest& request) {
  // Only a lowercase "x" separates the sides. "800x600" has it at index 3, giving width 800 and
  // height 600; "x600" and "800x" lack a side and are refused here. A second "x", as in
  // "800x600x2", stays in the height, where Number refuses it.
  const std::size_t cross = value.find('x');
  if (cross != std::string::npos && (cross == 0 || cross + 1 == value.size()))
    throw EHeadlessUsage(Message(MessageId::NotANumberOrBox, option, value));
  // Each number is checked against the row of the field it goes into, so the same digits meet
  // different limits as a percent, a side or a box. The field is noted in Given only once Number
  // has accepted it.
  const auto set = [&](int Choices::*field, const std::string& number) {
    const ChoiceRow& row = ChoiceRowOf(field);
    request.Choices.*field = Number<int>(option, number, row.Min, row.Max);
    request.Given.push_back(field);
  };
  const ResizeSide mode = request.Choices.ResizeTo;
  if (cross != std::string::npos) {
    set(&Choices::BoxWidth, value.substr(0, cross));
    set(&Choices::BoxHeight, value.substr(cross + 1));
  } else {
    const bool box = mode == ResizeSide::Box || mode == ResizeSide::Fill;
    if (box) {
      set(&Choices::BoxWidth, value);
      set(&Choices::BoxHeight, value);
    } else {
      set(mode == ResizeSide::Percent ? &Choices::Percent : &Choices::Size, value);
    }
  }
}

// --max-file-size SIZE: the limit on (SIZE in KB of 1000 bytes, or with
// a K or M suffix; a decimal point with digits after it, "1.5M" being
// 1500 KB, rounded down to whole KB so that the limit is never raised),
// --no-max-file-size: off.
void SetFileSizeLimitFromOption(TOptionArgument& option, HeadlessRequest& request) {
  const ChoiceRow& row = ChoiceRowOf(&Choices::MaxFileSize);
  // Noted for both spellings, as either one decides whether there is a limit. MaxFileSize is noted
  // only at the end, when a usable size was given.
  request.Given.push_back(&Choices::LimitFileSize);
  if (option.Name() == row.OffOption) {
    option.NoValue();
    request.Choices.LimitFileSize = false;
    return;
  }
  const std::string value = option.Value();
  std::string digits = value;
  std::int64_t unit = 1;
  // The "B" goes first to uncover a "K" or "M" before it: "500KB" becomes "500" with unit 1, "2MB"
  // becomes "2" with unit 1000.
  if (!digits.empty() && (digits.back() == 'B' || digits.back() == 'b')) digits.pop_back();
  if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'k')) {
    digits.pop_back();
  } else if (!digits.empty() && (digits.back() == 'M' || digits.back() == 'm')) {
    digits.pop_back();
    unit = 1000;
  } else if (digits.size() != value.size()) {
    // With the "B" back in place, "500B" fails below as not a number instead of being read as 500
    // KB.
    digits = value;  // a "B" alone is no unit
  }
  std::string fraction;
  // Splits "1.5" into the digits "1" and the fraction "5". The fraction must be digits and at
  // least one of them, so "1." and "1.5.2" are refused; the loop below relies on that when it
  // subtracts '0'.
  if (const std::size_t point = digits.find('.'); point != std::string::npos) {
    fraction = digits.substr(point + 1);
    digits.resize(point);
    if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string::npos)
      throw EHeadlessUsage(Message(MessageId::NotANumber, option.Name(), value));
  }
  std::int64_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // Overflow is let through here: from_chars still moves `stop` past all the digits, so a huge
  // number is reported as out of range. "12q", or an empty whole part as in ".5M", is not a
  // number.
  if (digits.empty() || (error != std::errc() && error != std::errc::result_out_of_range) || stop != end)
    throw EHeadlessUsage(Message(MessageId::NotANumber, option.Name(), value));
  const auto outOfRange = [&] {
    return EHeadlessUsage(Message(MessageId::NumberOutOfRange, option.Name(), value, row.Min, row.Max));
  };
  // Dividing the limit by the unit, instead of multiplying the number, keeps number * unit below
  // from overflowing. The fraction can still lift the sum above row.Max, which is why the range is
  // checked again afterwards.
  if (error != std::errc() || number < 0 || number > row.Max / unit) throw outOfRange();
  // The fraction's KB: past three digits none changes a whole KB.
  std::int64_t fractionKilobytes = 0, scale = 1;
  for (std::size_t i = 0; i < std::min<std::size_t>(fraction.size(), 3); ++i) {
    fractionKilobytes = fractionKilobytes * 10 + (fraction[i] - '0');
    scale *= 10;
  }
  // For "1.2345M" the number is 1, the fraction 234 and the scale 1000, so 1 * 1000 + 234 * 1000 /
  // 1000 = 1234 KB. For "1.9K" the unit is 1 and 9 * 1 / 10 is 0, leaving 1 KB. Multiplying before
  // dividing keeps the digits that count.
  const std::int64_t kilobytes = number * unit + fractionKilobytes * unit / scale;
  if (kilobytes < row.Min || kilobytes > row.Max) throw outOfRange();
  request.Choices.MaxFileSize = static_cast<int>(kilobytes);
  request.Choices.LimitFileSize = true;
  request.Given.push_back(&Choices::MaxFileSize);
}

// A switch: its option turns it on, its off-word off.
void SetFromOption(const ChoiceRow& row, TOptionArgument& option, bool& value) {
  option.NoValue();
  // RowWithOption matches three spellings of a row; any but row.Option, so OffOption and OffAlias
  // alike, turns the switch off.
  value = option.Name() == row.Option;
}

// Any text is accepted here, the empty one too; for the name addition RunRequest asks
// AdditionRefusal once all options are read.
void SetFromOption(const ChoiceRow&, TOptionArgument& option, std::string& value) { value = option.Value(); }

// A text with a Placement: where its option puts it (--prefix: item 0,
// --suffix: item 1).
void Place(const ChoiceRow& row, const std::string& option, Choices& choices) {
  // Most kinds of value have no place to choose, so a row without a Placement leaves the choices
  // alone.
  if (!row.Placement) return;
  std::visit(
      [&](auto field) {
        using Value = std::remove_cvref_t<decltype(choices.*field)>;
        // The variant can also hold members that are no enum, for which the cast must not be
        // compiled.
        if constexpr (std::is_enum_v<Value>) choices.*field = static_cast<Value>(option == row.Option ? 0 : 1);
      },
      *row.Placement);
}

// Finds the row that has `option` as one of its spellings, or returns null, which the parser
// reports as an unknown option. The null checks come first because a std::string must not be
// compared with a null pointer. The address of a row is returned, so the rows of ChoiceTable()
// must outlive this call.
const ChoiceRow* RowWithOption(const std::string& option) {
  for (const ChoiceRow& row : ChoiceTable())
    if ((row.Option != nullptr && option == row.Option) || (row.OffOption != nullptr && option == row.OffOption) ||
        (row.OffAlias != nullptr && option == row.OffAlias))
      return &row;
  return nullptr;
}

// The first option given of each page (ChoiceRow::OnPage), by the page's
// number; empty for a page none of whose options was given.
using PageOptions = std::array<std::string, 2>;

// Page::None has to leave before the cast, as the array has only the slots 0 and 1. A later option
// of the same page does not replace the first, so an error names the one typed first.
void NotePageOption(const ChoiceRow& row, const std::string& option, PageOptions& pageOptions) {
  if (row.OnPage == Page::None) return;
  std::string& first = pageOptions[static_cast<std::size_t>(row.OnPage)];
  if (first.empty()) first = option;
}

// The page of the run: the one --method names, or else the one whose
// options were given (then as if --method had named it), or else the
// settings file's. Options of the page that is not run would be ignored,
// so they are refused.
void ChoosePage(HeadlessRequest& request, const PageOptions& pageOptions) {
  const std::string& resample = pageOptions[static_cast<std::size_t>(Page::Resample)];
  const std::string& fixed = pageOptions[static_cast<std::size_t>(Page::FixedRatio)];
  // Runs after the whole command line is read, so the option that names the page may stand before
  // or after the options that belong to it.
  if (request.WasGiven(&Choices::ActivePage)) {
    const Page page = request.Choices.ActivePage;
    const Page other = page == Page::Resample ? Page::FixedRatio : Page::Resample;
    const std::string& otherOption = pageOptions[static_cast<std::size_t>(other)];
    if (!otherOption.empty())
      throw EHeadlessUsage(Message(MessageId::OptionOfOtherPage, otherOption, PageName(other),
                                   ChosenItem(&Choices::ActivePage, page)->Word, PageName(page)));
    return;
  }
  // With no page named, options of both pages contradict each other, and the error names the first
  // of each.
  if (!resample.empty() && !fixed.empty())
    throw EHeadlessUsage(Message(MessageId::OptionsOfBothPages, resample, PageName(Page::Resample), fixed,
                                 PageName(Page::FixedRatio)));
  // The page stays unmarked in Given, which lets RunRequest fall back to the Resample page when a
  // tool is not found, and say that the page came from the settings file.
  if (resample.empty() && fixed.empty()) return;
  request.Choices.ActivePage = resample.empty() ? Page::FixedRatio : Page::Resample;
  // Marked as asked for, so RunRequest refuses a Fixed Ratio run without its tools instead of
  // changing to the Resample page.
  request.Given.push_back(&Choices::ActivePage);
}

// --help's text around the list of options, in English; HeadlessUsage
// gives it in the user's language.
constexpr const char* kUsageStart = N_(R"(Usage: skalora-resize --no-window [options] FILE...
  or:  skalora-resize --no-window [options] --files-from LIST [FILE...]
  or:  skalora-resize [FILE...]
  or:  skalora-resize --preset NAME [options] FILE...
  or:  skalora-resize --choose FILE...
  or:  skalora-resize --list-presets | --help | --version

Resizes photos (JPEG, HEIC/HEIF, AVIF, PNG, TIFF, WebP) and writes each
result as a JPEG beside its input (or into one folder, --output-dir), named
with an addition in front ("# photo.jpg" for "photo.jpg", "# IMG_1.jpg" for
"IMG_1.HEIC") or at the end (--suffix: "photo-web.jpg"), dated as its input.
Without --no-window the window opens and resizes the FILEs given. Only names
ending in .jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp
(any letter case) are resized, all but JPEG only on the Resample page; other
names are skipped, and so are names that already carry the addition where it
goes: outputs of an earlier run beside their originals. A FOLDER stands for
the photos in it and in its subfolders (files first, then subfolders, each
sorted by name; hidden ones, links to folders and the output folder left
out); with --output-dir its subfolders are made under that folder as they
stand.

Every choice starts from the window's settings file (Skalora.ini), where
each value that cannot be used as it stands gets a line on stderr; these
options override it for this run, and the settings file is never written:

)");

// Begins with a line end, which sets it apart from the last option listed by HeadlessUsage. The
// exit codes and sample lines are plain text, so they have to be changed by hand along with
// RunRequest and THeadlessHost.
constexpr const char* kUsageEnd = N_(R"(
Progress is shown on stderr when that is a terminal: files done of files to
do, the percentage and, once a few files are done, the time left ("12 of 40,
30%, 1:10 left"), and the run ends with one line of counts ("12 written,
1 failed, 3 skipped — in FOLDER"). A file that fails gets
one line "FILE: reason" on stderr, and the run goes on with the next file;
control characters in names are written out ("\n", "\x1b").
A damaged file that could still be read is written, with one line
"FILE: warning: what the JPEG library said"; so is a photo of which only
the first picture (of an animation or of pages) was written. Each name that
is skipped (not a photo, a photo other than JPEG on the Fixed Ratio page,
or an output of an earlier run) gets a line of its own with that reason.
Files run side by side, but these lines come in the order of the names.

SIGINT (Ctrl-C), SIGTERM and SIGHUP stop the run: the files in hand are
abandoned, no half-written or temporary file stays, and one line says how
many files were done.

SKALORA_TRACE=1 in the environment prints one line on stderr for each
decision about a file ("skalora-resize: trace: FILE: ..."): the resize's
passes and threads, the stripes and the row where they met, the contributor
lists built or reused, and the encoder's choices.

Exit status: 0 when every photo was written (warnings included), 1 when a
file failed, 2 on a usage error (the message names the option or value, or
the list that cannot be read), a name addition holding a "/" or a control
character, or an output folder that cannot be made, 128 + the signal's
number when stopped by one.
)");

// The column in which --help's descriptions of the options begin.
constexpr std::size_t kDescriptionColumn = 29;

// One option of --help: its synopsis, then its description from the
// description column on (on a line of its own when the synopsis reaches
// the column).
std::string OptionLines(const std::string& synopsis, const std::string& description) {
  const std::string indent(kDescriptionColumn, ' ');
  std::string text = "  " + synopsis;
  // At least two spaces must part synopsis and description. "  --jobs N" is 10 characters long and
  // gets 19 spaces to reach column 29; a text of 28 or more has no room for the gap and goes on
  // with a new line.
  text += text.size() + 2 > kDescriptionColumn ? "\n" + indent : std::string(kDescriptionColumn - text.size(), ' ');
  // The indent after each line end lets the help texts break their lines without knowing the
  // column.
  for (const char c : description) text += c == '\n' ? "\n" + indent : std::string(1, c);
  return text + "\n";
}

// The search goes on at the start of the inserted value, not behind it, so `value` must not
// contain `placeholder`, or the loop would not end. A text without the placeholder stays as it is.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
    text.replace(at, placeholder.size(), value);
}

// The row's help in the user's language, its numbers filled in.
std::string Description(const ChoiceRow& row) {
  // Translated before the numbers go in, so that the lookup sees the text with its placeholders
  // and a changed limit needs no new translation.
  std::string text = Translated(row.Help);
  ReplaceAll(text, "{min}", std::to_string(row.Min));
  ReplaceAll(text, "{max}", std::to_string(row.Max));
  // bool is tested first because it is an integral type too and would otherwise show as 1 or 0.
  // Enums and texts match neither branch, so "{default}" would stay in their help as written. The
  // default shown is that of a fresh Choices, not the settings file's.
  std::visit(
      [&](auto field) {
        using Value = std::remove_cvref_t<decltype(Choices{}.*field)>;
        if constexpr (std::is_same_v<Value, bool>)
          ReplaceAll(text, "{default}", Translated(Choices{}.*field ? N_("on") : N_("off")));
        else if constexpr (std::is_integral_v<Value>)
          ReplaceAll(text, "{default}", std::to_string(Choices{}.*field));
      },
      row.Field);
  return text;
}

// The name --preset takes for a preset: a built-in's word, the user's own
// name (quoted when it holds more than letters, digits and "-_.").
std::string PresetArgument(const Preset& preset) {
  if (preset.BuiltIn()) return preset.Word;
  // The ranges are ASCII only, so an accented letter leads to quotes just as a space does. The
  // quotes let a name with spaces be copied into a shell as one argument.
  const bool plain = std::all_of(preset.Name.begin(), preset.Name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
  return plain ? preset.Name : "\"" + preset.Name + "\"";
}

// Lays the preset's values over what earlier options set, so the place of --preset on the command
// line matters. Each row that InPreset accepts is then marked as given, and later WasGiven checks
// treat its choice as if it had been typed.
void ApplyPresetOption(TOptionArgument& option, const std::vector<Preset>& presets, HeadlessRequest& request) {
  const std::string name = option.Value();
  const Preset* preset = FindPreset(presets, name);
  if (preset == nullptr) {
    std::string names;
    // Joins the names from left to right, each message wrapping the text built so far: of three
    // presets the second is added with ItemAndNext and the third with ItemOrLast. A single preset
    // stands alone.
    for (std::size_t i = 0; i < presets.size(); ++i) {
      const MessageId joined = i + 1 == presets.size() ? MessageId::ItemOrLast : MessageId::ItemAndNext;
      names = i == 0 ? PresetArgument(presets[i]) : Message(joined, names, PresetArgument(presets[i]));
    }
    throw EHeadlessUsage(Message(MessageId::UnknownPreset, option.Name(), name, names));
  }
  ApplyPreset(preset->Values, request.Choices);
  request.PresetName = ShownName(*preset);
  for (const ChoiceRow& row : ChoiceTable())
    if (InPreset(row)) request.Given.push_back(row.Field);
}

}  // namespace

// ChosenItem's result is used directly, so `page` must be one that has an item in the ActivePage
// row.
std::string PageName(Page page) { return Translated(ChosenItem(&Choices::ActivePage, page)->Text); }
// The first pass finds the longest argument, the second pads each one to that width plus two:
// beside an argument of 8 characters, one of 3 gets 7 spaces. As `width` is the maximum, the count
// of spaces is at least 2. Without presets the text is empty.
std::string PresetList(const std::vector<Preset>& presets) {
  std::size_t width = 0;
  for (const Preset& preset : presets) width = std::max(width, PresetArgument(preset).size());
  std::string text;
  for (const Preset& preset : presets) {
    const std::string argument = PresetArgument(preset);
    text += argument + std::string(width + 2 - argument.size(), ' ') +
            Message(MessageId::ListedPreset, ShownName(preset), PresetSummary(preset)) + "\n";
  }
  return text;
}

// A field may stand in Given several times, as when an option follows a preset; only its presence
// counts.
bool HeadlessRequest::WasGiven(const ChoiceField& field) const {
  return std::find(Given.begin(), Given.end(), field) != Given.end();
}

// Reads from left to right over a copy of `defaults`, so a later option overrides an earlier one.
// What depends on the whole command line waits until the loop is over: the sizes, then the page,
// then the checks on --null and on the files. The first argument that cannot be used throws
// EHeadlessUsage, so the caller gets a finished request or none.
HeadlessRequest ParseHeadlessArguments(const std::vector<std::string>& arguments, const Choices& defaults,
                                       const std::vector<Preset>& presets) {
  HeadlessRequest request;
  request.Choices = defaults;

  bool optionsEnded = false;
  PageOptions pageOptions;
  // Each --size with its spelling, taken once the mode is known.
  std::vector<std::pair<std::string, std::string>> sizes;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument are shorter than two characters and so count as files.
    // After "--" even "-x.jpg" is one.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      request.Files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    TOptionArgument option(arguments, i);
    if (option.Name() == "--help" || option.Name() == "-h") {
      option.NoValue();
      // Only noted here: parsing goes on, so an unknown option after --help still throws.
      request.Help = true;
    } else if (option.Name() == "--version") {
      option.NoValue();
      request.Version = true;
    } else if (option.Name() == "--list-presets") {
      option.NoValue();
      request.ListPresets = true;
    } else if (option.Name() == kPresetOption) {
      ApplyPresetOption(option, presets, request);
      sizes.clear();  // the preset overrides a --size before it, as every option before it
    } else if (option.Name() == "--jobs") {
      // RunRequest uses DefaultWorkerCount() unless Jobs is above 0, so the lower limit of 1 keeps
      // a typed number from being taken for none.
      request.Jobs = Number<int>(option.Name(), option.Value(), 1, kMaxWorkers);
    } else if (option.Name() == "--files-from") {
      if (!request.FilesFrom.empty()) throw EHeadlessUsage(Message(MessageId::OnlyOneList));
      request.FilesFrom = option.Value();
      // An empty FilesFrom means that there is no list, here and in RunRequest, so an empty name
      // would otherwise make the option vanish without a word.
      if (request.FilesFrom.empty()) throw EHeadlessUsage(Message(MessageId::ListNameEmpty));
    } else if (option.Name() == "--no-recurse") {
      option.NoValue();
      request.Recurse = false;
    } else if (option.Name() == "--quiet" || option.Name() == "--verbose") {
      option.NoValue();
      // Both options write the same field, so the later one wins.
      request.Verbosity = option.Name() == "--quiet" ? Verbosity::Quiet : Verbosity::Verbose;
    } else if (option.Name() == "--null") {
      option.NoValue();
      request.NullSeparated = true;
    } else if (option.Name() == ChoiceRowOf(&Choices::Size).Option) {
      // The value is taken now, since that moves `i` past it, but not yet judged: if a later
      // option chooses the percent mode, the 50 of "--size 50" is a percent. This branch must come
      // before the table lookup, which would find the same row and store the number as a side.
      sizes.emplace_back(option.Name(), option.Value());
      NotePageOption(ChoiceRowOf(&Choices::Size), option.Name(), pageOptions);
    } else if (const ChoiceRow& limit = ChoiceRowOf(&Choices::MaxFileSize);
               option.Name() == limit.Option || option.Name() == limit.OffOption) {
      SetFileSizeLimitFromOption(option, request);
    } else if (const ChoiceRow* row = RowWithOption(option.Name())) {
      // The type of the member behind row->Field picks the SetFromOption overload: a word from a
      // list, a number, a switch or a text.
      std::visit([&](auto field) { SetFromOption(*row, option, request.Choices.*field); }, row->Field);
      Place(*row, option.Name(), request.Choices);
      request.Given.push_back(row->Field);
      // The spelling of the option chose the place, so the place counts as given along with the
      // text.
      if (row->Placement) request.Given.push_back(*row->Placement);
      NotePageOption(*row, option.Name(), pageOptions);
      // "All but the location" is a way of keeping the photo information.
      if (row->Field == ChoiceField(&Choices::StripLocation) && request.Choices.StripLocation) {
        // Only turning StripLocation on does this; its off-word leaves KeepMetadata as it was.
        request.Choices.KeepMetadata = true;
        request.Given.push_back(&Choices::KeepMetadata);
      }
    } else {
      throw EHeadlessUsage(Message(MessageId::UnknownOption, argument));
    }
  }
  // Taken in the order typed, so of two --size options the later one wins where both set the same
  // field.
  for (const auto& [option, value] : sizes) SetSizeFromOption(option, value, request);
  // Left out for --help and --version, which are answered even beside options of both pages.
  if (!request.Help && !request.Version) ChoosePage(request, pageOptions);
  // Can only be checked after the loop, as --null may stand before --files-from.
  if (request.NullSeparated && request.FilesFrom.empty()) throw EHeadlessUsage(Message(MessageId::NullNeedsFilesFrom));
  // A list is enough at this point even if it turns out to hold no names, since RunRequest reads
  // it only later.
  if (!request.Help && !request.Version && !request.ListPresets && request.Files.empty() && request.FilesFrom.empty())
    throw EHeadlessUsage(Message(MessageId::NoFilesGiven));
  return request;
}

// The member's type decides the form, as it decides how the value is read: an enum shows its
// words, a switch its on and off spellings, a text or number a placeholder for the value.
// row.Option must not be null; HeadlessUsage leaves such rows out.
std::string OptionSynopsis(const ChoiceRow& row) {
  return std::visit(
      [&](auto field) -> std::string {
        using Value = std::remove_cvref_t<decltype(Choices{}.*field)>;
        if constexpr (std::is_enum_v<Value>)
          return std::string(row.Option) + " " + ItemWords(row);
        else if constexpr (std::is_same_v<Value, bool>)
          return std::string(row.Option) + (row.OffOption != nullptr ? std::string(", ") + row.OffOption : "") +
                 (row.OffAlias != nullptr ? std::string(", ") + row.OffAlias : "");
        else if constexpr (std::is_same_v<Value, std::string>) {
          const std::string argument = row.Argument != nullptr ? row.Argument : "TEXT";
          std::string synopsis = std::string(row.Option) + " " + argument;
          // The second option of a text takes a value as well, as in "--prefix TEXT, --suffix
          // TEXT". That of a number, such as --no-max-file-size, only turns it off and is shown
          // bare.
          if (row.OffOption != nullptr) synopsis += std::string(", ") + row.OffOption + " " + argument;
          return synopsis;
        }
        else
          return std::string(row.Option) + " " + (row.Argument != nullptr ? row.Argument : "N") +
                 (row.OffOption != nullptr ? std::string(", ") + row.OffOption : "");
      },
      row.Field);
}

// The table's rows describe themselves. The options that ParseHeadlessArguments compares by name
// follow by hand, so a new one of that kind needs its own entry here to show up in --help.
std::string HeadlessUsage() {
  std::string text = Translated(kUsageStart);
  for (const ChoiceRow& row : ChoiceTable())
    if (row.Option != nullptr) text += OptionLines(OptionSynopsis(row), Description(row));
  text += OptionLines("--preset NAME", Translated(N_("set every choice of the preset NAME (a built-in's\n"
                                                     "word or the name of one of your own, saved in the\n"
                                                     "window; letter case does not matter): its size,\n"
                                                     "filter, quality, encoding and photo choices, its\n"
                                                     "addition and output folder; the options after it\n"
                                                     "override it. Without --no-window the photos go to\n"
                                                     "a small progress window (the file managers'\n"
                                                     "\"Resize photos\" actions)")));
  text += OptionLines("--choose FILE...", Translated(N_("without --no-window: open the window with the\n"
                                                        "FILEs, which wait for your choices and \"Resize\"")));
  text += OptionLines("--list-presets", Translated(N_("list the presets, each with what it does")));
  std::string jobs = Translated(N_("resize N files at once (1 to {max}; default: the number of cores)"));
  // The same constant bounds --jobs in the parser, so the help text and the check cannot drift
  // apart.
  ReplaceAll(jobs, "{max}", std::to_string(kMaxWorkers));
  text += OptionLines("--jobs N", jobs);
  text += OptionLines("--files-from LIST", Translated(N_("also resize the files named in LIST, one name\n"
                                                         "per line (a CR before a line end is dropped),\n"
                                                         "after those on the command line; LIST is a file,\n"
                                                         "a pipe or a terminal (\"-\": standard input)")));
  text += OptionLines("--no-recurse", Translated(N_("a FOLDER stands for its own photos only, not\n"
                                                    "for those in its subfolders")));
  text += OptionLines("--null", Translated(N_("the names in LIST end with a NUL byte, not a line end\n"
                                              "(as find -print0 writes them)")));
  text += OptionLines("--quiet", Translated(N_("say nothing but the files that failed and the\n"
                                               "errors that stop a run")));
  text += OptionLines("--verbose", Translated(N_("end with the line of counts also where stderr\n"
                                                 "is no terminal, and name the quality that\n"
                                                 "--max-file-size chose for each file")));
  text += OptionLines("--help", Translated(N_("show this text")));
  text += OptionLines("--version", Translated(N_("show the program's version")));
  text += OptionLines("--", Translated(N_("every later argument is a FILE")));
  return text + Translated(kUsageEnd);
}
