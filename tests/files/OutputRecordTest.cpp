// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The record beside the outputs: a file is an earlier output only with the
// name, size and hash recorded for it; the record survives a copy of the
// folder and a line cut short, and is never written through a link.
#include "files/OutputRecord.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JpegTestTools.h"
#include "files/AtomicFile.h"
#include "files/FolderDescriptors.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::optional<std::string> Earlier(const std::string& folder, const std::string& name) {
  const TFileDescriptor open = OpenWalkedFolder(folder, kWholeNameGiven);
  return EarlierOutputOf(open.Get(), name);
}

// An output written with its photo's name is known as the output of that
// photo, whatever its name (blanks, a line break); a photo of the same
// name that the program did not write, or an output changed since, is not.
TEST(OutputRecordTest, AFileIsAnEarlierOutputOnlyWithItsRecordedContent) {
  jpegtest::TempDir dir;
  const std::string folder = dir.File("out/");
  fs::create_directories(folder);
  for (const std::string name : {"# a.jpg", "line\nbreak 100%.jpg"}) {
    TAtomicFileReplacement output(folder + name);
    output.RecordAs("photo of " + name);
    output.Write(reinterpret_cast<const std::uint8_t*>("output bytes"), 12);
    output.Commit();
    EXPECT_EQ(Earlier(folder, name), "photo of " + name);
  }
  Write(folder + "b.jpg", "output bytes");  // the same bytes, a name never written
  EXPECT_EQ(Earlier(folder, "b.jpg"), std::nullopt);
  Write(folder + "# a.jpg", "output byteZ");  // the same size, other bytes
  EXPECT_EQ(Earlier(folder, "# a.jpg"), std::nullopt);
  Write(folder + "# a.jpg", "output bytes");
  EXPECT_EQ(Earlier(folder, "# a.jpg"), "photo of # a.jpg") << "back as written";

  // A copy of the folder keeps its record; a line cut short by a crash
  // costs only itself.
  fs::copy(folder, dir.File("copy"), fs::copy_options::recursive);
  EXPECT_EQ(Earlier(dir.File("copy/"), "# a.jpg"), "photo of # a.jpg");
  std::ofstream(dir.File("copy/") + kOutputRecordName, std::ios::app) << "12 0123";
  const TFileDescriptor copy = OpenWalkedFolder(dir.File("copy/"), kWholeNameGiven);
  ASSERT_TRUE(RecordOutput(copy.Get(), "c.jpg", "c-photo.jpg", {3, ContentHash(reinterpret_cast<const std::uint8_t*>("abc"), 3)}));
  Write(dir.File("copy/c.jpg"), "abc");
  EXPECT_EQ(Earlier(dir.File("copy/"), "c.jpg"), "c-photo.jpg");
  EXPECT_EQ(Earlier(dir.File("copy/"), "line\nbreak 100%.jpg"), "photo of line\nbreak 100%.jpg");
}

// A folder emptied and filled again (a test's loop, a window that stays
// open) may give its new record the inode of the old one: what was read of
// the old record is not taken for the new one's.
TEST(OutputRecordTest, ARecordMadeAnewIsReadAnew) {
  jpegtest::TempDir dir;
  const std::string folder = dir.File("out/");
  for (const std::string content : {"first output", "second output, longer"}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    TAtomicFileReplacement output(folder + "a.jpg");
    output.RecordAs("a.jpg");
    output.Write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    output.Commit();
    EXPECT_EQ(Earlier(folder, "a.jpg"), "a.jpg") << content;
  }
}

// A record that is a link is neither written through nor read.
TEST(OutputRecordTest, ARecordThatIsALinkIsNotFollowed) {
  jpegtest::TempDir dir;
  Write(dir.File("elsewhere"), "theirs\n");
  fs::create_directories(dir.File("out"));
  fs::create_symlink(dir.File("elsewhere"), dir.File("out/") + kOutputRecordName);
  TAtomicFileReplacement output(dir.File("out/a.jpg"));
  output.RecordAs("a.jpg");
  output.Write(reinterpret_cast<const std::uint8_t*>("x"), 1);
  output.Commit();
  EXPECT_EQ(Read(dir.File("elsewhere")), "theirs\n");
  EXPECT_EQ(Read(dir.File("out/a.jpg")), "x") << "the output itself is written";
  EXPECT_EQ(Earlier(dir.File("out/"), "a.jpg"), std::nullopt);
}

}  // namespace
