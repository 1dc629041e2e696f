// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode end to end: real files in, real files out, exit codes and
// messages, the settings file as defaults and never written.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CameraJpeg.h"
#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/cli/Headless.h"
#include "app/cli/HeadlessOptions.h"
#include "image/JpegImage.h"

namespace {

using testsupport::SampleKind;
using Names = std::vector<std::string>;

// The quantization tables libjpeg makes for a quality (luminance, chrominance).
std::vector<std::array<int, 64>> TablesForQuality(int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<std::array<int, 64>> tables(2);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 64; ++i) tables[t][i] = cinfo.quant_tbl_ptrs[t]->quantval[i];
  jpeg_destroy_compress(&cinfo);
  return tables;
}

TBitmap Decode(const std::string& path) {
  TJPEGImage jpeg;
  TBitmap bitmap;
  jpeg.ReadJpegFile(path);
  jpeg.DecodeToBitmap(bitmap);
  bitmap.SetPixelFormat(pf24bit);
  return bitmap;
}

// The test's own resize: a tent filter as wide as the reduction, with the
// first and last target pixels of each axis over the first and last source
// pixels, as the program maps them. Plainer than any of the program's
// filters, so it agrees with them on the picture, not on sharpness.
TBitmap TentResize(const TBitmap& source, int width, int height) {
  const auto weights = [](int from, int to) {
    // weights[t] lists (source index, weight) for target index t.
    std::vector<std::vector<std::pair<int, double>>> lists(to);
    const double scale = static_cast<double>(from - 1) / (to - 1);
    const double reach = std::max(1.0, static_cast<double>(from) / to);
    for (int t = 0; t < to; ++t) {
      const double centre = t * scale;
      double total = 0;
      for (int s = static_cast<int>(centre - reach); s <= static_cast<int>(centre + reach) + 1; ++s) {
        const double w = 1.0 - std::abs(s - centre) / reach;
        if (w <= 0 || s < 0 || s >= from) continue;
        lists[t].push_back({s, w});
        total += w;
      }
      for (auto& entry : lists[t]) entry.second /= total;
    }
    return lists;
  };
  const auto columns = weights(source.Width(), width);
  const auto rows = weights(source.Height(), height);
  TBitmap result;
  result.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (const auto& [sy, wy] : rows[y])
          for (const auto& [sx, wx] : columns[x]) sum += wy * wx * source.ScanLine(sy)[3 * sx + c];
        result.ScanLine(y)[3 * x + c] = static_cast<std::uint8_t>(std::clamp(sum + 0.5, 0.0, 255.0));
      }
  return result;
}

// The picture moved by (dx, dy) pixels, its edge pixels repeated.
TBitmap Moved(const TBitmap& picture, int dx, int dy) {
  TBitmap moved = picture;
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* from = picture.ScanLine(std::clamp(y - dy, 0, picture.Height() - 1));
    for (int x = 0; x < picture.Width(); ++x)
      std::copy_n(from + 3 * std::clamp(x - dx, 0, picture.Width() - 1), 3, moved.ScanLine(y) + 3 * x);
  }
  return moved;
}

double MeanDifference(const TBitmap& a, const TBitmap& b) {
  double total = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int i = 0; i < 3 * a.Width(); ++i) total += std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]);
  return total / (3.0 * a.Width() * a.Height());
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  HeadlessRunTest() { environment.SettingsPath = dir.Path("Skalora.ini"); }

  // A sample file in the scratch directory, by default under the sample's
  // own file name.
  std::string Sample(SampleKind kind, const std::string& name = std::string()) {
    const std::string target = dir.Path(name.empty() ? testsupport::SampleFileName(kind) : name);
    jpegtest::WriteBytes(target, testsupport::SampleJpeg(kind));
    return target;
  }

  int Run(const Names& arguments) {
    out.str("");
    err.str("");
    return RunHeadless(arguments, environment, out, err);
  }

  TempDir dir;
  HeadlessEnvironment environment;  // no tools, no terminal
  std::ostringstream out, err;
};

TEST_F(HeadlessRunTest, ResizesEverySampleWithEachFilter) {
  Names inputs;
  for (const SampleKind kind : testsupport::AllSampleKinds()) inputs.push_back(Sample(kind));
  const std::string twelveBit = testsupport::SampleFileName(SampleKind::TwelveBit);
  inputs.push_back(dir.Path("notes.txt"));
  WriteAll(inputs.back(), "not a photo");
  const auto tables = TablesForQuality(75);

  const char* filters[] = {"sharp", "normal", "fast"};
  for (const char* filter : filters) {
    SCOPED_TRACE(filter);
    const std::string prefix = std::string(filter) + "_";
    Names arguments{"--filter", filter, "--size", "100", "--quality", "75", "--prefix", prefix};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());

    // The 12-bit sample cannot be decoded by this libjpeg: exit code 1, one
    // line naming it, and the other files are written all the same.
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_NE(err.str().find(dir.Path(twelveBit) + ": JPEG error #"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(dir.Path("notes.txt") + ": skipped"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path(prefix + twelveBit)));

    for (const std::string& input : inputs) {
      const std::string name = std::filesystem::path(input).filename();
      if (name == twelveBit || name == "notes.txt") continue;
      SCOPED_TRACE(name);
      const std::string output = dir.Path(prefix + name);
      const auto facts = jpegtest::InspectJpeg(jpegtest::ReadBytes(output));
      EXPECT_EQ(facts.width, 100);
      EXPECT_EQ(facts.height, 66);  // 100 × 149 / 227 = 65.6
      // A gray photo stays gray, with the luminance table alone.
      const bool gray = name == testsupport::SampleFileName(SampleKind::Grayscale);
      EXPECT_EQ(facts.components, gray ? 1 : 3);
      ASSERT_GE(facts.quantTables.size(), gray ? 1u : 2u);
      EXPECT_EQ(facts.quantTables[0], tables[0]);
      if (!gray) {
        EXPECT_EQ(facts.quantTables[1], tables[1]);
      }
      // The same picture as the test's own resize of the decoded input: near
      // it (filter and quality 75 differ; "fast" picks single pixels, so grain
      // and fine texture keep it furthest, about 8.3), and nearer than the
      // output moved by one pixel either way, which lies 1.7 or more further
      // off. Mirrored or colour-swapped it would lie 23 or more away.
      const TBitmap resized = Decode(output), expected = TentResize(Decode(input), 100, 66);
      const double difference = MeanDifference(resized, expected);
      EXPECT_LT(difference, 9.0);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_LT(difference + 1.0, MeanDifference(Moved(resized, dx, dy), expected)) << dx << "," << dy;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(environment.SettingsPath));  // never written
}

TEST_F(HeadlessRunTest, SettingsFileGivesTheDefaultsAndStaysAsItWas) {
  const std::string input = Sample(SampleKind::Baseline, "photo.JPG");
  const std::string settings =
      "[Window]\nActivePage=0\n[Settings]\nAdd to Filename=small-\nSize=50\nFilter=2\n"
      "Jpeg-Quality=90\nResize to=1\n";
  WriteAll(environment.SettingsPath, settings);

  EXPECT_EQ(Run({input}), 0) << err.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
  const auto facts = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("small-photo.jpg")));
  EXPECT_EQ(facts.height, 50);  // "Height" 50
  EXPECT_EQ(facts.width, 76);   // 50 × 227 / 149 = 76.2
  EXPECT_EQ(facts.quantTables[0], TablesForQuality(90)[0]);
  EXPECT_EQ(ReadAll(environment.SettingsPath), settings);
}

TEST_F(HeadlessRunTest, EmptyPrefixReplacesInputsOnlyWithOverwrite) {
  const std::string input = Sample(SampleKind::Baseline, "photo.jpg");
  const std::string original = ReadAll(input);

  EXPECT_EQ(Run({"--prefix", "", "--size", "40", input}), 0);
  EXPECT_EQ(ReadAll(input), original);
  EXPECT_EQ(jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("_photo.jpg"))).width, 40);
  EXPECT_NE(err.str().find("--overwrite"), std::string::npos);  // says why "_" came in

  EXPECT_EQ(Run({"--prefix=", "--overwrite", "--size", "40", input}), 0);
  EXPECT_EQ(jpegtest::InspectJpeg(jpegtest::ReadBytes(input)).width, 40);
  EXPECT_EQ(dir.Entries(), (Names{"_photo.jpg", "photo.jpg"}));
}

TEST_F(HeadlessRunTest, UsageErrorsAndRefusalsExitWithTwoAndWriteNothing) {
  const std::string input = Sample(SampleKind::Baseline, "photo.jpg");
  EXPECT_EQ(Run({"--size", "5", input}), 2);
  EXPECT_NE(err.str().find("--size: 5 is out of range (10 to 10000)"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--sharpen", input}), 2);
  EXPECT_NE(err.str().find("unknown option \"--sharpen\""), std::string::npos) << err.str();
  // No tools in this environment.
  EXPECT_EQ(Run({"--method", "fixed", input}), 2);
  EXPECT_NE(err.str().find("djpeg and cjpeg"), std::string::npos) << err.str();

  // A hand-edited settings file without a filter, then without a side.
  WriteAll(environment.SettingsPath, "[Settings]\nFilter=5\n");
  EXPECT_EQ(Run({input}), 2);
  EXPECT_NE(err.str().find("--filter"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--filter", "normal", "--size", "30", input}), 0) << err.str();
  WriteAll(environment.SettingsPath, "[Settings]\nResize to=-3\n");
  EXPECT_EQ(Run({input}), 2);
  EXPECT_NE(err.str().find("--resize-to"), std::string::npos) << err.str();

  EXPECT_EQ(dir.Entries(), (Names{"# photo.jpg", "Skalora.ini", "photo.jpg"}));
}

// Several files at once write what one file after another writes, byte for
// byte, and stderr says the same in the same order: failures, warnings and
// skipped names in the order of the names. The large photo is decoded in
// two stripes when it runs alone, on one thread beside the others.
TEST_F(HeadlessRunTest, SeveralJobsWriteWhatOneJobWrites) {
  Names inputs;
  for (const SampleKind kind : testsupport::AllSampleKinds()) inputs.push_back(Sample(kind));
  inputs.push_back(dir.Path("large.jpg"));
  jpegtest::WriteBytes(inputs.back(), hostile::PhotoLike({.width = 800, .height = 600}));
  inputs.push_back(dir.Path("cut.jpg"));
  jpegtest::WriteBytes(inputs.back(), hostile::CutShort(hostile::PhotoLike({.width = 300, .height = 200})));
  inputs.insert(inputs.begin() + 2, dir.Path("notes.txt"));
  WriteAll(dir.Path("notes.txt"), "not a photo");
  inputs.insert(inputs.begin() + 4, dir.Path("missing.jpg"));
  // Photos stored on their side, with information and a profile to carry:
  // Exiv2 on several workers at once.
  for (const int orientation : {6, 3, 8}) {
    inputs.push_back(dir.Path("camera" + std::to_string(orientation) + ".JPEG"));
    jpegtest::WriteBytes(inputs.back(),
                         testsupport::CameraJpeg(testsupport::PhotoLike(320, 240, static_cast<std::uint32_t>(orientation)),
                                                 {.Orientation = orientation, .Xmp = true, .Iptc = true,
                                                  .IccProfile = testsupport::TestIccProfile(70000)}));
  }
  if (std::filesystem::exists("/usr/bin/djpeg") && std::filesystem::exists("/usr/bin/cjpeg")) {
    environment.DjpegPath = "/usr/bin/djpeg";
    environment.CjpegPath = "/usr/bin/cjpeg";
  }

  const Names methods[] = {{"--filter", "sharp", "--size", "120"}, {"--filter", "fast", "--size", "120"},
                           {"--method", "fixed", "--scale", "1/2"}};
  for (const Names& method : methods) {
    SCOPED_TRACE(method[1]);
    if (method[1] == "fixed" && environment.DjpegPath.empty()) continue;
    std::string errors[2];
    int codes[2];
    for (const int jobs : {1, 3}) {
      Names arguments = method;
      arguments.insert(arguments.end(), {"--keep-metadata", "--jobs", std::to_string(jobs), "--prefix",
                                         method[1] + std::to_string(jobs) + "_"});
      arguments.insert(arguments.end(), inputs.begin(), inputs.end());
      codes[jobs / 3] = Run(arguments);
      errors[jobs / 3] = err.str();
    }
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], codes[0]);
    EXPECT_EQ(errors[1], errors[0]);
    // Every line is there, in the order of the names.
    std::size_t at = 0;
    for (const char* name : {"notes.txt: skipped", "missing.jpg: ", "cut.jpg: warning: "}) {
      at = errors[0].find(dir.Path(name), at);
      EXPECT_NE(at, std::string::npos) << name << " in\n" << errors[0];
    }
    int written = 0;
    for (const std::string& input : inputs) {
      const std::string name = std::filesystem::path(input).filename();
      const std::string one = dir.Path(method[1] + "1_" + name), three = dir.Path(method[1] + "3_" + name);
      EXPECT_EQ(std::filesystem::exists(one), std::filesystem::exists(three)) << name;
      if (!std::filesystem::exists(one)) continue;
      ++written;
      EXPECT_TRUE(ReadAll(one) == ReadAll(three)) << name << " differs";
    }
    EXPECT_GE(written, 11);
  }
}

// Names from a list come after those on the command line, each as if it
// stood there: one per line, or each ended by NUL (a name may then hold a
// line end), from a file or from standard input (a pipe here).
TEST_F(HeadlessRunTest, FilesFromAListComeAfterTheCommandLine) {
  const std::string photo = testsupport::SampleJpegText(SampleKind::Baseline);
  for (const char* name : {"a.jpg", "with space.jpg", "line\nbreak.jpg"}) WriteAll(dir.Path(name), photo);
  const std::string lines = dir.Path("a.jpg") + "\n\n" + dir.Path("with space.jpg") + "\n" +
                            dir.Path("missing-last.jpg") + "\n" + dir.Path("notes.txt");
  const std::string nulEnded = dir.Path("a.jpg") + '\0' + dir.Path("line\nbreak.jpg") + '\0' +
                               dir.Path("missing-last.jpg") + '\0' + dir.Path("notes.txt") + '\0';
  const struct {
    const char* what;
    std::string list;
    bool fromStandardInput;
    Names written;
  } cases[] = {
      {"lines from a file", lines, false, {"p_a.jpg", "p_with space.jpg"}},
      {"NUL-ended from standard input", nulEnded, true, {"p_a.jpg", "p_line\nbreak.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Names arguments{"--size", "40", "--prefix", "p_", "--jobs", "2", dir.Path("missing-first.jpg"), "--files-from"};
    int pipeEnds[2] = {-1, -1};
    if (c.fromStandardInput) {
      ASSERT_EQ(pipe(pipeEnds), 0);
      ASSERT_EQ(write(pipeEnds[1], c.list.data(), c.list.size()), static_cast<ssize_t>(c.list.size()));
      close(pipeEnds[1]);
      environment.StandardInput = pipeEnds[0];
      arguments.insert(arguments.end(), {"-", "--null"});
    } else {
      WriteAll(dir.Path("list.txt"), c.list);
      arguments.push_back(dir.Path("list.txt"));
    }
    EXPECT_EQ(Run(arguments), 1);
    if (c.fromStandardInput) close(pipeEnds[0]);
    const std::string errors = err.str();
    const auto first = errors.find(dir.Path("missing-first.jpg") + ": ");
    const auto last = errors.find(dir.Path("missing-last.jpg") + ": ");
    const auto skipped = errors.find(dir.Path("notes.txt") + ": skipped");
    EXPECT_TRUE(first < last && last < skipped && skipped != std::string::npos) << errors;
    for (const std::string& output : c.written) {
      EXPECT_EQ(jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path(output))).width, 40) << output;
      std::filesystem::remove(dir.Path(output));
    }
  }
  EXPECT_EQ(dir.Entries(), (Names{"a.jpg", "line\nbreak.jpg", "list.txt", "with space.jpg"}));
}

// A list that cannot be read is a usage error naming it; nothing runs.
TEST_F(HeadlessRunTest, UnreadableListIsAUsageError) {
  const std::string photo = Sample(SampleKind::Baseline, "photo.jpg");
  std::filesystem::create_directory(dir.Path("folder"));
  const struct {
    std::string list;
    std::string message;
  } cases[] = {
      {dir.Path("none.txt"), "skalora-resize: --files-from: cannot read \"" + dir.Path("none.txt") +
                                 "\": No such file or directory\n"},
      {dir.Path("folder"), "skalora-resize: --files-from: \"" + dir.Path("folder") + "\" is a folder\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run({"--files-from", c.list, photo}), 2);
    EXPECT_EQ(err.str(), c.message);
  }
  environment.StandardInput = -1;  // closed
  EXPECT_EQ(Run({"--files-from", "-", photo}), 2);
  EXPECT_EQ(err.str(), "skalora-resize: --files-from: cannot read standard input: Bad file descriptor\n");
  EXPECT_EQ(dir.Entries(), (Names{"folder", "photo.jpg"}));
}

TEST_F(HeadlessRunTest, HelpGoesToStandardOutput) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out.str(), HeadlessUsage());
  EXPECT_TRUE(err.str().empty());
}

}  // namespace
