// The choice table as the settings file and the command line rely on it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/choices/ChoiceTable.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Two rows under one settings key (the file ignores letter case) or one
// option would overwrite each other without a word.
TEST(ChoiceTable, EveryKeyAndEveryOptionNamesOneChoice) {
  std::set<std::pair<std::string, std::string>> keys;
  std::set<std::string> options;
  for (const ChoiceRow& row : ChoiceTable()) {
    if (row.Section != nullptr) {
      EXPECT_TRUE(keys.insert({Lower(row.Section), Lower(row.Key)}).second) << row.Section << " " << row.Key;
    }
    for (const char* option : {row.Option, row.OffOption, row.OffAlias}) {
      if (option != nullptr) {
        EXPECT_TRUE(options.insert(option).second) << option;
      }
    }
    EXPECT_EQ(&ChoiceRowOf(row.Field), &row);
  }
  EXPECT_FALSE(keys.count({"window", "top"}) || keys.count({"window", "left"})) << "the window's own keys";
}

// The quality both pages' encoders get: the choice, but 0 as 1 (as libjpeg
// and cjpeg read 0); a choice outside 0 to 100 never reaches an encoder.
TEST(ChoiceTable, EncoderQualityIsTheChoiceWithZeroAsOne) {
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {60, 60}, {99, 99}, {100, 100}};
  for (const auto& [choice, quality] : cases) EXPECT_EQ(EncoderQuality(choice), quality) << choice;
  for (int choice : {-1, 101}) EXPECT_THROW(EncoderQuality(choice), std::out_of_range) << choice;
}

}  // namespace
