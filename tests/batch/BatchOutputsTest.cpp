#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "app/batch/BatchOutputs.h"

namespace {

TEST(BatchOutputs, NoFileReplacesAnotherInputOrAnotherFilesOutput) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("sub"));
  std::filesystem::create_directory_symlink(dir.Path("sub"), dir.Path("link"));
  const std::string d = dir.Path();
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(d);
  TBatchOutputs outputs({"a.jpg", d + "A.JPG", d + "x.jpg", d + "# x.jpg", d + "sub/s.jpg"});
  const struct {
    std::string input, output;
    const char* conflict;  // the start of the message, or nullptr when allowed
  } claims[] = {
      {d + "a.jpg", d + "a.jpg", nullptr},  // its own input (an empty addition)
      {d + "A.JPG", d + "# a.jpg", nullptr},
      {"./a.jpg", "./# a.jpg", "its output ./# a.jpg is already the output of "},
      {d + "x.jpg", d + "# X.jpg", nullptr},  // letter case counts: another name
      {d + "x.jpg", d + "# x.jpg", "its output would replace "},
      {d + "sub/s.jpg", d + "link/# s.jpg", nullptr},
      {d + "sub/s.jpg", d + "sub/../sub/# s.jpg", "its output "},
      {"a.jpg", "./a.jpg", "its output ./a.jpg is already the output of "},  // the same input again
  };
  for (const auto& c : claims) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    try {
      outputs.Claim(c.input, c.output);
      EXPECT_EQ(c.conflict, nullptr) << "allowed";
    } catch (const EOutputConflict& e) {
      ASSERT_NE(c.conflict, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.conflict, 0), 0u) << e.what();
    }
  }
  std::filesystem::current_path(oldDir);
}

}  // namespace
