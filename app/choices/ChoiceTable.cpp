// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/choices/ChoiceTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "messages/Language.h"
#include "messages/Messages.h"

namespace {

// The most pixels a JPEG file can describe (65500 × 65500): a pixel limit of
// this size refuses nothing.
constexpr std::int64_t kLargestJpegPixels = std::int64_t{65500} * 65500;

// A memory budget of 1 PiB: more than any machine has.
constexpr std::int64_t kLargestMemoryBudgetMiB = std::int64_t{1} << 30;

}  // namespace

// Each row ties one member of Choices to the section and key it is stored under, its command-line
// options, its texts and its allowed values; a row leaves out what its field does not have. Box
// width, for one, has a key but no option, and Strict has an option but no key. The names in a row
// must follow the order in which ChoiceRow declares them, or the initializer does not compile:
// InPresets, for example, stands before Option.
const std::vector<ChoiceRow>& ChoiceTable() {
  // A static inside the function is built on the first call, once even when threads call together,
  // so code that runs during the start of the program can use it whatever the order of the source
  // files. For the same reason its texts are only marked with N_ and are translated where they are
  // used: a translation made here would keep the language of the first call. The two largest
  // limits need 64 bits or come near it: 65500 × 65500 is 4,290,250,000, beyond a 32-bit int.
  static const std::vector<ChoiceRow> table = {
      {.Field = &Choices::ActivePage,
       .Section = "Window",
       .Key = "ActivePage",
       .Option = "--method",
       .Help = N_("\"Resample\" page, or \"Fixed Ratio\" (djpeg and\ncjpeg beside the program or on PATH); without it\n"
                  "the page whose options are given (--size,\n--resize-to, --filter, --linear; --scale and the\n"
                  "tool options), else the settings file's"),
       .Items = {{"resample", N_("Resample")}, {"fixed", N_("Fixed Ratio (much faster)")}}},
      {.Field = &Choices::ResizeTo,
       .Section = "Settings",
       .Key = "Resize to",
       .Option = "--resize-to",
       .Help = N_(
           "the side that gets --size pixels; \"box\": the largest\nsize inside --size WxH, aspect kept; \"percent\":\n"
           "--size percent of the picture; \"fill\": exactly\n--size WxH, the picture scaled to cover it and\n"
           "cropped (see --anchor)"),
       .Items = {{"longest", N_("Longest Side")},
                 {"height", N_("Height")},
                 {"width", N_("Width")},
                 {"box", N_("Inside box")},
                 {"percent", N_("Percent")},
                 {"fill", N_("Fill box")}},
       .Beyond = BeyondItems::NearestItem,
       .OnPage = Page::Resample},
      {.Field = &Choices::Size,
       .Section = "Settings",
       .Key = "Size",
       .Option = "--size",
       .Argument = "N|WxH",
       .Help = N_("pixels, {min} to {max}; WxH: the box (width and\nheight, each {min} to {max}), N alone a square box\nN×N; with --resize-to percent: the percent of each\nside"),
       .Min = 10,
       .Max = 10000,
       .OnPage = Page::Resample},
      {.Field = &Choices::BoxWidth,
       .Section = "Settings",
       .Key = "Box width",
       .Min = 10,
       .Max = 10000,
       .OnPage = Page::Resample},
      {.Field = &Choices::BoxHeight,
       .Section = "Settings",
       .Key = "Box height",
       .Min = 10,
       .Max = 10000,
       .OnPage = Page::Resample},
      {.Field = &Choices::Percent,
       .Section = "Settings",
       .Key = "Percent",
       .Min = 1,
       .Max = 400,
       .OnPage = Page::Resample},
      {.Field = &Choices::Anchor,
       .Section = "Settings",
       .Key = "Fill anchor",
       .Option = "--anchor",
       .Help =
           N_("\"fill\": the part of the picture kept where it is\ncropped: the middle (default), or the top, bottom,\n"
              "left or right edge"),
       .Items = {{"center", N_("centre")},
                 {"top", N_("top")},
                 {"bottom", N_("bottom")},
                 {"left", N_("left")},
                 {"right", N_("right")}},
       .OnPage = Page::Resample},
      {.Field = &Choices::Filter,
       .Section = "Settings",
       .Key = "Filter",
       .Option = "--filter",
       .Help = N_("\"sharp - slow\" (Lanczos3), \"normal - slow\"\n(Mitchell), \"very sharp - fast\" (nearest pixel)"),
       .Items = {{"sharp", N_("sharp - slow")}, {"normal", N_("normal - slow")}, {"fast", N_("very sharp - fast")}},
       .OnPage = Page::Resample},
      {.Field = &Choices::Scale,
       .Section = "Settings",
       .Key = "Scale",
       .Option = "--scale",
       .Help = N_("Fixed Ratio: scale ratio"),
       .Items = {{"1/2", "1/2"}, {"1/4", "1/4"}, {"1/8", "1/8"}},
       .OnPage = Page::FixedRatio},
      {.Field = &Choices::FastDct,
       .Section = "Settings",
       .Key = "FastDct",
       .Option = "--fast-dct",
       .Help = N_("Fixed Ratio: use fast integer DCT"),
       .Text = N_("Use fast integer DCT"),
       .OnPage = Page::FixedRatio},
      {.Field = &Choices::DontUpsample,
       .Section = "Settings",
       .Key = "DontUpsample",
       .Option = "--dont-upsample",
       .Help = N_("Fixed Ratio: don't use high-quality upsampling"),
       .Text = N_("Don't use high-quality upsampling"),
       .OnPage = Page::FixedRatio},
      {.Field = &Choices::OnePass,
       .Section = "Settings",
       .Key = "OnePass",
       .Option = "--one-pass",
       .Help = N_("Fixed Ratio: use 1-pass quantization"),
       .Text = N_("Use 1-pass quantization"),
       .OnPage = Page::FixedRatio},
      {.Field = &Choices::Quality,
       .Section = "Settings",
       .Key = "Jpeg-Quality",
       .Option = "--quality",
       .Help = N_("JPEG quality, {min} to {max}"),
       .Min = 0,
       .Max = 100},
      {.Field = &Choices::Optimize,
       .Section = "Encoding",
       .Key = "Optimize",
       .Option = "--optimize",
       .OffOption = "--no-optimize",
       .Help = N_("Huffman tables made for each output: a smaller\nfile with the same pixels ({default} by default;\n"
                  "Fixed Ratio: cjpeg -optimize)")},
      {.Field = &Choices::Progressive,
       .Section = "Encoding",
       .Key = "Progressive",
       .Option = "--progressive",
       .Help =
           N_("progressive outputs: as the input is (default),\nalways, or never (Fixed Ratio: cjpeg -progressive)"),
       .Items = {{"as-input", N_("as the input")}, {"yes", N_("always")}, {"no", N_("never")}}},
      {.Field = &Choices::Subsampling,
       .Section = "Encoding",
       .Key = "Subsampling",
       .Option = "--subsampling",
       .Help = N_("colour once for every 2 x 2 pixels (420, default)\nor at every pixel (444: larger files, crisper\n"
                  "colour edges; Fixed Ratio: cjpeg -sample 1x1);\nauto: 444 from quality 90, 420 below"),
       .Items = {{"420", "4:2:0"}, {"444", "4:4:4"}, {"auto", N_("4:4:4 from quality 90")}}},
      {.Field = &Choices::LimitFileSize,
       .Section = "Encoding",
       .Key = "LimitFileSize",
       .Text = N_("At most"),
       .ToolTip = N_("Writes each photo at the highest quality, up to the one chosen,\n"
                     "whose file is no larger than this (1 KB = 1000 bytes), photo\n"
                     "information and colour profile included.")},
      {.Field = &Choices::MaxFileSize,
       .Section = "Encoding",
       .Key = "MaxFileSize",
       .Option = "--max-file-size",
       .OffOption = "--no-max-file-size",
       .Argument = "SIZE",
       .Help = N_("each output at the highest quality, up to\n--quality, whose whole file (photo information\n"
                  "and profile included) has at most SIZE: KB of\n1000 bytes (\"500\", \"500K\") or MB of 1000 KB\n"
                  "(\"2M\", \"1.5M\"), {min} KB to {max} KB; one above\nit even at quality 1 is written at quality 1 with\n"
                  "a warning; --no-max-file-size: no limit (the\ndefault)"),
       .Min = 1,
       .Max = 1000000},
      {.Field = &Choices::AutoOrient,
       .Section = "Photo",
       .Key = "AutoOrient",
       .Option = "--auto-orient",
       .OffOption = "--no-auto-orient",
       .Help = N_("turn each picture upright as its camera's\nOrientation tag says ({default} by default)"),
       .Text = N_("Turn upright"),
       .ToolTip = N_("Turns or mirrors a photo that the camera stored on its side\n"
                     "upright, as its Orientation tag says, before it is resized.")},
      {.Field = &Choices::KeepProfile,
       .Section = "Photo",
       .Key = "KeepProfile",
       .Option = "--keep-profile",
       .OffOption = "--strip-profile",
       .OffAlias = "--srgb",
       .Help = N_("carry the colour profile (ICC) into the outputs;\noff: convert the colours of a photo with another\n"
                  "profile to sRGB and write no profile; a CMYK\nphoto goes through its profile either way\n"
                  "({default} by default)"),
       .Text = N_("Keep colour profile"),
       .ToolTip = N_("On: gives each output the colour profile of its photo (Display P3,\n"
                     "Adobe RGB, ...), so that its colours look the same.\n"
                     "Off: converts the colours of such a photo to sRGB and writes\n"
                     "no profile, so that viewers that assume sRGB show them right.\n"
                     "Either way a CMYK photo is converted through its profile.")},
      {.Field = &Choices::KeepMetadata,
       .Section = "Photo",
       .Key = "KeepMetadata",
       .Option = "--keep-metadata",
       .OffOption = "--strip-metadata",
       .Help = N_("carry EXIF, XMP and IPTC (camera, date, GPS\nposition, captions) into the outputs, without\n"
                  "the thumbnail ({default} by default)"),
       .ToolTip = N_("Carries the camera, the date, the GPS position and captions\n"
                     "(EXIF, XMP, IPTC) into each output, or all but the location\n"
                     "(no GPS position, no place names), or none of them.")},
      {.Field = &Choices::StripLocation,
       .Section = "Photo",
       .Key = "StripLocation",
       .Option = "--strip-location",
       .OffOption = "--keep-location",
       .Help = N_("carry the photo information but not where the\nphoto was taken: no GPS position, no place names;\n"
                  "camera, date, copyright, captions and keywords\nstay (turns --keep-metadata on; {default} by\n"
                  "default)")},
      {.Field = &Choices::NeverEnlarge,
       .Section = "Photo",
       .Key = "NeverEnlarge",
       .Option = "--no-enlarge",
       .OffOption = "--enlarge",
       .Help = N_("never enlarge: a picture smaller than the size\nasked for keeps its own ({default} by default)"),
       .Text = N_("Never enlarge"),
       .ToolTip = N_("A photo smaller than the size asked for keeps its own size\n"
                     "instead of being enlarged.")},
      {.Field = &Choices::Background,
       .Section = "Photo",
       .Key = "Background",
       .Option = "--background",
       .Argument = "COLOUR",
       .Help = N_("the colour that a transparent photo (PNG, TIFF,\nWebP, HEIF) is laid on, as #RRGGBB (default\n"
                  "#FFFFFF, white)")},
      {.Field = &Choices::LinearLight,
       .Section = "Photo",
       .Key = "LinearLight",
       .Option = "--linear",
       .OffOption = "--no-linear",
       .Help =
           N_("resize in linear light: fine bright detail keeps\nits brightness (\"sharp\" and \"normal\" filters;\n"
              "\"fast\" is the same either way) ({default} by default)"),
       .Text = N_("Resize in linear light"),
       .ToolTip = N_("Mixes the light of the pixels instead of their values, as the\n"
                     "eye does: fine bright detail (fabric, foliage, text) keeps its\n"
                     "brightness. \"very sharp - fast\" is the same either way."),
       .OnPage = Page::Resample},
      {.Field = &Choices::LegacyWeights,
       .Section = "Tones",
       .Key = "LegacyWeights",
       .Option = "--legacy-weights",
       .Help = N_("the pixels of earlier versions: the filter's\nweights not divided by their sum (flat areas a\n"
                  "little darker), gray photos through 236 dithered\nlevels and written in colour, colour photos of\n"
                  "grays only written in colour too (without it: as\na gray JPEG); with --no-optimize the same bytes\n"
                  "({default} by default)")},
      {.Field = &Choices::Addition,
       .Section = "Settings",
       .Key = "Add to Filename",
       .Option = "--prefix",
       .OffOption = "--suffix",
       .Placement = &Choices::AdditionAt,
       .Help = N_("the addition put in front of every output name\n(--prefix), or at its end before the extension\n"
                  "(--suffix); may be empty (\"\"); the last one given\ncounts")},
      {.Field = &Choices::AdditionAt,
       .Section = "Output",
       .Key = "AdditionAt",
       .Items = {{"front", N_("in front")}, {"end", N_("at the end")}},
       .Beyond = BeyondItems::NearestItem},
      {.Field = &Choices::OutputFolder,
       .Section = "Output",
       .Key = "Folder",
       .Option = "--output-dir",
       .Argument = "DIR",
       .Help = N_("write every output into DIR (made with its\nparents when missing); default: beside each\n"
                  "original")},
      {.Field = &Choices::KeepDate,
       .Section = "Output",
       .Key = "KeepDate",
       .Option = "--keep-date",
       .OffOption = "--no-keep-date",
       .Help = N_("give each output its original's modification\nand access time ({default} by default)"),
       .Text = N_("Keep the file's date"),
       .ToolTip = N_("Gives each output the date of its photo, so that it sorts\n"
                     "and syncs beside it.")},
      {.Field = &Choices::Overwrite,
       .Section = "Settings",
       .Key = "Overwrite",
       .InPresets = false,
       .Option = "--overwrite",
       .Help =
           N_("with an empty addition beside the originals, let\nthe outputs replace their inputs; without it \"_\"\n"
              "is put in front")},
      {.Field = &Choices::ReplaceExisting,
       .Option = "--replace-existing",
       .Help = N_("let outputs replace files already where they go\nthat this program did not write for their\n"
                  "photos (without it such a file stays, and its\nphoto fails)")},
      {.Field = &Choices::Strict,
       .Option = "--strict",
       .Help = N_("a damaged file fails and is not written (without\nit, it is written and reported as a warning)")},
      {.Field = &Choices::MaxPixels,
       .Section = "Limits",
       .Key = "MaxPixels",
       .InPresets = false,
       .Option = "--max-pixels",
       .Help = N_("refuse pictures of more than N pixels, {min} to\n{max} (default {default}, or the settings\n"
                  "file's [Limits] MaxPixels)"),
       .Min = 1,
       .Max = kLargestJpegPixels},
      {.Field = &Choices::MaxMemory,
       .Option = "--max-memory",
       .Help = N_("the memory in MiB that the files at work may take\nat once, {min} to {max}; 0 (the default): half\n"
                  "the machine's. A file waits until its share is\nfree, and one that needs more is refused"),
       .Min = 0,
       .Max = kLargestMemoryBudgetMiB},
  };
  // Callers get the one table and not a copy. It never changes after it is built, so references to
  // its rows, such as those ChoiceRowOf hands out, stay good until the program ends.
  return table;
}

// Finds a row by the member it describes, not by a value that the member holds: the argument says
// which field of Choices is meant. InRange and EncoderQuality take their bounds through it, so a
// range is changed in the table alone and both follow.
const ChoiceRow& ChoiceRowOf(const ChoiceField& field) {
  const std::vector<ChoiceRow>& table = ChoiceTable();
  // A plain search from the front, short enough for a table of this size. The first match wins, so
  // a second row for the same field would never be found here; keep one row a field.
  const auto row = std::find_if(table.begin(), table.end(), [&](const ChoiceRow& r) { return r.Field == field; });
  // A missing row is a mistake in the program and not in what the user typed, hence logic_error.
  // It shows only when the field is looked up, not when the program is built, so a new member of
  // Choices needs its row before anything asks for it. The check must also stay ahead of the
  // dereference below, which is undefined at the table's end.
  if (row == table.end()) throw std::logic_error("a field of Choices without a row in the choice table");
  return *row;
}

// Brings a value silently to the nearest end of its field's range, where EncoderQuality throws.
// The field decides the range, so ask for the one that the number is meant for: 5 as
// Choices::Percent stays 5 (1 to 400), but 5 as Choices::Size becomes 10 (10 to 10000). Only
// members of type int can be passed, and the row should be one that sets Min and Max, since
// nothing else in it limits the value.
int InRange(int Choices::*field, int value) {
  // A field without a row ends here with the exception of ChoiceRowOf, before anything is clamped.
  const ChoiceRow& row = ChoiceRowOf(field);
  // std::clamp takes one type for all three arguments, so the type is spelt out and the int is
  // widened to the bounds' 64 bits instead of the bounds being cut to an int. The cast back loses
  // nothing: Max is the result only when an int was larger than it, and the largest Min given in
  // the table is 10. Min must not exceed Max in a row, as the result of std::clamp is undefined
  // then.
  return static_cast<int>(std::clamp<std::int64_t>(value, row.Min, row.Max));
}

// Turns the chosen quality into the one for the encoder in two steps: a choice outside the table's
// range is refused, and one inside it but below what TJPEGImage takes is raised. The choice itself
// is passed by value and stays as it was, so the caller goes on showing what the user chose.
int EncoderQuality(int quality) {
  // The test and the message below read the same row, so the range that the user is told is the
  // one that was applied.
  const ChoiceRow& row = ChoiceRowOf(&Choices::Quality);
  // Both ends belong to the range: 0 and 100 pass, -1 and 101 throw. This has to come before the
  // raising below; the other way round, a negative choice would be lifted to the encoder's minimum
  // and never be refused.
  if (quality < row.Min || quality > row.Max)
    throw std::out_of_range(Message(MessageId::QualityChoiceOutside, quality, row.Min, row.Max));
  // Only the lower end needs adjusting, because anything above the row's Max has thrown already.
  // The raise happens without a message.
  return std::max(quality, TJPEGImage::kMinQuality);
}

// Joins the texts of a row's items into one phrase, each quoted, with a different joint before the
// last. The three of Choices::Filter go like this: the first stands alone, the second is added
// with ItemAndNext, the third with ItemOrLast. Two items use ItemOrLast only, a single one stays
// as it is, and a row without items, such as that of Choices::Size, gives an empty string. The
// order is that of the table.
std::string QuotedItemTexts(const ChoiceRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.Items.size(); ++i) {
    // The table holds the untranslated text, so it is translated here, at each call, in the
    // language in force then. The quotation marks come from a message too, because languages
    // differ in them. It is the label that is quoted, "sharp - slow", and not the word for the
    // command line, "sharp".
    const std::string item = Message(MessageId::QuotedItem, Translated(row.Items[i].Text));
    // The size is compared with i + 1 and not with i to find the last item. For a row with one
    // item this picks ItemOrLast at once, but the line below does not use it for the first item.
    const MessageId joined = i + 1 == row.Items.size() ? MessageId::ItemOrLast : MessageId::ItemAndNext;
    // The whole phrase so far goes in as one argument and the new item as the other, so the
    // message decides what stands between them and in which order; a translation can change both
    // without a change here. The first item must skip this, or the phrase would begin with a joint
    // after nothing.
    text = i == 0 ? item : Message(joined, text, item);
  }
  return text;
}
