// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "messages/Language.h"

namespace {

// Walks the whole message list to check names and placeholder numbering, then compares a few
// filled-in messages with their exact English wording. The wording checks rely on no desktop
// language having been chosen earlier in the process.
TEST(MessageTableTest, EachMessageHasANameOfItsOwnAndNumbersItsPlaceholdersFromOne) {
  std::set<std::string_view> names;
  for (const MessageId id : AllMessages()) {
    EXPECT_TRUE(names.insert(MessageName(id)).second) << MessageName(id);
    const std::string source = MessageSource(id);
    EXPECT_FALSE(source.empty()) << MessageName(id);
    // %1, %2, ... without a gap: a value given to the message and never
    // shown would be a message that lost a part.
    const std::string used = PlaceholdersOf(source);
    // The set sorts the digits and drops repeats, so a text may use its values in any order and
    // more than once: "122" becomes "12".
    const std::set<char> distinct(used.begin(), used.end());
    std::string expected;
    // Builds "1", "12", "123" and so on from the count alone; a text with only %1 and %3 yields
    // "13" against "12" and fails.
    for (std::size_t i = 0; i < distinct.size(); ++i) expected += static_cast<char>('1' + i);
    EXPECT_EQ(std::string(distinct.begin(), distinct.end()), expected) << MessageName(id) << ": " << source;
  }
  // Ties the list's length to NoDisplay's value, so a message added after that enumerator needs
  // this line changed.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(MessageId::NoDisplay) + 1) << "the list's last row";
}

TEST(MessageTableTest, MessagesAreEnglishWithTheirValuesFilledIn) {
  // Without UseDesktopLanguage, as in every test: the source texts.
  EXPECT_EQ(Message(MessageId::FileCannotBeOpenedBecause, "a.jpg", "it is a folder"),
            "File a.jpg cannot be opened: it is a folder");
  EXPECT_EQ(Message(MessageId::JpegErrorSaying, 53, "Not a JPEG file: starts with 0x50 0x36"),
            "JPEG error #53: Not a JPEG file: starts with 0x50 0x36");
  EXPECT_EQ(Message(MessageId::PictureBeyondPixelLimit, std::uint64_t{65500}, 65500, std::uint64_t{268435456}),
            "the picture is 65500 × 65500 pixels, more than the limit of 268435456 pixels");
  // The number is passed bare; the percent sign after 30 belongs to the message text.
  EXPECT_EQ(Message(MessageId::ProgressLineWithTimeLeft, "12 of 40", 30, "1:10 left"), "12 of 40, 30%, 1:10 left");
  EXPECT_EQ(Message(MessageId::Stopped), "stopped");
  // MessageText leaves %1 unfilled, unlike Message.
  EXPECT_EQ(MessageText(MessageId::FileCannotBeCreated), std::string("File %1 cannot be created"));
  EXPECT_EQ(CatalogueLanguage(), "");
}

}  // namespace
