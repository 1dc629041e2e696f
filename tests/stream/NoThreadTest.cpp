// Where the system gives no thread, every way through a decode does its work
// on the caller's thread (the lower stripe after the upper one, the bands'
// consumer as each band is filled) and gives the bytes and warnings of one
// thread, without waiting for itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "JpegInputTable.h"
#include "JpegTestTools.h"
#include "NoThreads.h"
#include "resample/Kernels.h"
#include "stream/DecodeAndResize.h"
#include "stream/DecodeUpright.h"
#include "threads/ThreadGroup.h"

namespace {

using jpegtest::TempDir;
using jpegtest::WriteBytes;

// What a way through gives: the picture's bytes row by row, and the warnings.
struct Result {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings;
  bool operator==(const Result&) const = default;
};

Result Of(const TBitmap& bitmap, const TJPEGImage& jpeg) {
  Result result{{}, jpeg.Warnings()};
  for (int y = 0; y < bitmap.Height(); ++y)
    result.bytes.insert(result.bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * bitmap.Width());
  return result;
}

// One scan in colour goes in two stripes, progressive files through the
// bands' consumer; each resized both ways, and turned upright.
struct Way {
  std::string input;
  const char* name;
  Result (*run)(const std::string& path, int threads);
};

Result Resized(const std::string& path, int threads, const ResizeMethod& method) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  TBitmap target;
  ResizeMemory memory;
  DecodeAndResize(jpeg, target, method, [](TBitmap& bitmap, int, int) { bitmap.SetSize(47, 29); }, memory,
                  {threads});
  return Of(target, jpeg);
}

const Way kWays[] = {
    {"4:2:0", "filtered",
     [](const std::string& path, int threads) { return Resized(path, threads, {false, Lanczos3Kernel, 3.0f}); }},
    {"4:2:0 cut short", "nearest pixel",
     [](const std::string& path, int threads) { return Resized(path, threads, {true, nullptr, 0.0f}); }},
    {"progressive 4:2:0", "filtered",
     [](const std::string& path, int threads) { return Resized(path, threads, {false, MitchellKernel, 3.0f}); }},
    {"4:2:2 with restart markers", "turned upright",
     [](const std::string& path, int threads) {
       TJPEGImage jpeg;
       jpeg.ReadJpegFile(path);
       TBitmap upright, scratch;
       DecodeUpright(jpeg, upright, TOrientation::RightTop, scratch, {threads});
       return Of(upright, jpeg);
     }},
};

TEST(NoThreadDeathTest, EveryWayGivesTheBytesOfOneThread) {
  if (!testsupport::kThreadsCanBeDenied) GTEST_SKIP() << "no limit of the address space under a sanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<Result> expected;
  for (const Way& way : kWays) {
    const auto& inputs = testsupport::JpegInputs(false);
    const auto input = std::find_if(inputs.begin(), inputs.end(), [&](const auto& i) { return i.name == way.input; });
    ASSERT_NE(input, inputs.end()) << way.input;
    paths.push_back(dir.File(std::to_string(paths.size()) + ".jpg"));
    WriteBytes(paths.back(), input->bytes);
    expected.push_back(way.run(paths.back(), 1));
  }
  EXPECT_EXIT(
      {
        if (!testsupport::LeaveNoRoomForThreads() || TThreadGroup().Start([] {})) {
          std::fputs("threads could still start", stderr);
          _exit(3);
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
          if (!(kWays[i].run(paths[i], 2) == expected[i])) {
            std::fprintf(stderr, "%s, %s: other bytes", kWays[i].input.c_str(), kWays[i].name);
            _exit(1);
          }
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
