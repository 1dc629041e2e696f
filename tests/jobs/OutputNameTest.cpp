/*
 * Tables of inputs with exact expected strings pin two pieces of output naming: cutting characters
 * off both ends of a text, and deriving an output path from an input path and an addition.
 */
#include <gtest/gtest.h>

#include "app/jobs/OutputName.h"

namespace {

// Counts that reach or pass the text's length give an empty string: "ab" with 3 off the back,
// "abc" with 5 off the front.
TEST(CutTailTest, DropsCharactersFromBothEnds) {
  const struct { const char* text; int front, back; const char* result; } cases[] = {
      {"IMG_01.JPG", 0, 3, "IMG_01."}, {"abcdef", 2, 1, "cde"}, {"abc", 0, 3, ""},
      {"ab", 0, 3, ""},                {"abc", 5, 0, ""},       {"abc", 0, 0, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutTail(c.text, c.front, c.back), c.result)
        << c.text << " " << c.front << " " << c.back;
}

// The addition goes after the last slash, so the directory "/pics.jpg" stays untouched. With an
// empty addition, "/pics/IMG_01.jpg" comes back equal to its input.
TEST(OutputNameTest, PutsTheAdditionBeforeTheNameAndLowerCasesAJpgExtension) {
  const struct { const char* input; const char* addition; const char* output; } cases[] = {
      {"/pics/IMG_01.JPG", "# ", "/pics/# IMG_01.jpg"},
      {"/pics/IMG_01.jpg", "", "/pics/IMG_01.jpg"},
      {"/pics/IMG_01.Jpg", "_", "/pics/_IMG_01.jpg"},
      {"/my pics/holiday at sea.jpg", "# ", "/my pics/# holiday at sea.jpg"},
      // Names from the command line may be relative.
      {"photo.jpg", "# ", "# photo.jpg"},
      {"sub/dir/photo.jpg", "small-", "sub/dir/small-photo.jpg"},
      // Backslash and colon are ordinary characters in a file name here.
      {"/pics/C:\\old\\a.jpg", "# ", "/pics/# C:\\old\\a.jpg"},
      {"/pics.jpg/e.jpg", "# ", "/pics.jpg/# e.jpg"},
      // ".jpeg" keeps its ending as it is spelt.
      {"/pics/IMG_02.jpeg", "# ", "/pics/# IMG_02.jpeg"},
      {"/pics/IMG_02.JPEG", "# ", "/pics/# IMG_02.JPEG"},
      {"/pics/IMG_02.JPeg", "", "/pics/IMG_02.JPeg"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputName(c.input, c.addition), c.output) << c.input;
}

}  // namespace
