// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Where an output goes: its folder, its name, whether it replaces its
// input, and which names are outputs of an earlier run.
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "app/batch/OutputPlace.h"

namespace {

constexpr AdditionPlace kFront = AdditionPlace::Front;
constexpr AdditionPlace kEnd = AdditionPlace::End;

TEST(OutputPlace, NamesEachOutputInItsFolder) {
  const struct {
    const char* input;
    TOutputRule rule;
    const char* output;
  } cases[] = {
      // In front: the "Resample" page writes ".jpg" for ".jpg" in any case.
      {"/pics/IMG_01.JPG", {"# ", kFront, "", true}, "/pics/# IMG_01.jpg"},
      {"/pics/IMG_01.Jpg", {"_", kFront, "", true}, "/pics/_IMG_01.jpg"},
      {"/my pics/holiday at sea.jpg", {"# ", kFront, "", true}, "/my pics/# holiday at sea.jpg"},
      {"/pics/IMG_02.JPEG", {"# ", kFront, "", true}, "/pics/# IMG_02.JPEG"},
      // ... the "Fixed Ratio" page keeps the extension as it is spelt.
      {"/pics/IMG_01.JPG", {"# ", kFront, "", false}, "/pics/# IMG_01.JPG"},
      // At the end, before the extension, which keeps its spelling.
      {"/pics/photo.jpg", {"-web", kEnd, "", true}, "/pics/photo-web.jpg"},
      {"/pics/photo.JPG", {"-web", kEnd, "", true}, "/pics/photo-web.JPG"},
      {"/pics/a.b.jpeg", {"-web", kEnd, "", false}, "/pics/a.b-web.jpeg"},
      // An empty addition: the input's own name, its letter case kept.
      {"/pics/IMG_02.JPeg", {"", kFront, "", true}, "/pics/IMG_02.JPeg"},
      {"/pics/IMG_02.JPG", {"", kEnd, "", true}, "/pics/IMG_02.JPG"},
      // Names from the command line may be relative.
      {"photo.jpg", {"# ", kFront, "", true}, "# photo.jpg"},
      {"sub/dir/photo.jpg", {"small-", kFront, "", true}, "sub/dir/small-photo.jpg"},
      // Backslash and colon are ordinary characters in a file name here.
      {"/pics/C:\\old\\a.jpg", {"# ", kFront, "", true}, "/pics/# C:\\old\\a.jpg"},
      {"/pics.jpg/e.jpg", {"-s", kEnd, "", true}, "/pics.jpg/e-s.jpg"},
      // An output folder, with or without its "/".
      {"/pics/a.jpg", {"# ", kFront, "/out", true}, "/out/# a.jpg"},
      {"sub/a.JPG", {"", kFront, "/out/", true}, "/out/a.JPG"},
      {"/pics/a.jpg", {"-web", kEnd, "web", true}, "web/a-web.jpg"},
      // Other photos are written as JPEG: ".jpg" wherever the addition goes,
      // also without one.
      {"/pics/IMG_0001.HEIC", {"# ", kFront, "", true}, "/pics/# IMG_0001.jpg"},
      {"/pics/IMG_0001.heic", {"-web", kEnd, "", true}, "/pics/IMG_0001-web.jpg"},
      {"/pics/scan.TIFF", {"", kFront, "", true}, "/pics/scan.jpg"},
      {"/pics/a.b.png", {"", kEnd, "/out", true}, "/out/a.b.jpg"},
      {"/pics/x.webp", {"_", kFront, "", true}, "/pics/_x.jpg"},
      {"/pics/x.avif", {"# ", kFront, "", true}, "/pics/# x.jpg"},
  };
  for (const auto& c : cases) {
    const TOutputPlace place = OutputPlace(c.input, c.rule);
    EXPECT_EQ(place.Path(), c.output) << c.input << " with \"" << c.rule.Addition << '"';
    EXPECT_EQ(place.Folder + place.Name, c.output);
  }
}

// Only an output that is its input itself replaces it: an empty addition
// beside the originals, or an output folder that is the input's own
// (reached by another path too); never another folder's file of that name.
TEST(OutputPlace, ReplacesItsInputOnlyWhenItIsThatFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("pics"));
  std::filesystem::create_directory(dir.Path("out"));
  std::filesystem::create_directory_symlink(dir.Path("pics"), dir.Path("link"));
  const std::string input = dir.Path("pics/a.jpg");
  const struct {
    TOutputRule rule;
    bool replaces;
  } cases[] = {
      {{"", kFront, "", true}, true},
      {{"", kEnd, "", false}, true},
      {{"# ", kFront, "", true}, false},
      {{"", kFront, dir.Path("out"), true}, false},
      {{"", kFront, dir.Path("link"), true}, true},
      {{"", kFront, dir.Path("pics/../pics/"), true}, true},
      {{"-web", kEnd, dir.Path("pics"), true}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OutputPlace(input, c.rule).ReplacesInput, c.replaces)
        << '"' << c.rule.Addition << "\" into \"" << c.rule.Folder << '"';
}

TEST(OutputPlace, OutputFolderIsMadeWithItsParentsOrRefusedByName) {
  TempDir dir;
  EXPECT_EQ(MakeOutputFolder(""), "") << "beside the originals";
  EXPECT_EQ(MakeOutputFolder(dir.Path("new/deeper")), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("new/deeper")));
  EXPECT_EQ(MakeOutputFolder(dir.Path("new/deeper")), "") << "already there";
  WriteAll(dir.Path("file"), "x");
  for (const std::string& folder : {dir.Path("file"), dir.Path("file/sub")}) {
    const std::string refusal = MakeOutputFolder(folder);
    EXPECT_EQ(refusal.rfind("Cannot make the output folder " + folder + ": ", 0), 0u) << refusal;
  }
}

TEST(OutputPlace, AdditionWithASlashIsRefusedByName) {
  EXPECT_EQ(AdditionRefusal("# "), "");
  EXPECT_EQ(AdditionRefusal(""), "");
  EXPECT_NE(AdditionRefusal("../").find("\"../\" holds a \"/\""), std::string::npos);
}

}  // namespace
