/*
 * Checks that new content is prepared under a temporary name and takes the place of the final file
 * only at the commit. The tests go through the single call WriteFileAtomically and through the
 * TAtomicFileReplacement object, whose lifetime decides what happens to the temporary file:
 * committed, discarded or simply destroyed. Each test works in its own TempDir and looks at the
 * folder's names at the end, so a temporary file left behind shows up as one name too many.
 */
#include "image/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegTestTools.h"
#include "image/Errors.h"

namespace {

using jpegtest::ReadBytes;
using jpegtest::TempDir;
using jpegtest::WriteBytes;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

// The mask drops the file type bits that st_mode also holds, so the result compares directly with
// a value such as 0640. If stat fails, the test is marked as failed and goes on with mode 0.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(AtomicFileTest, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  // The expected mode is 0666 without the bits of the umask: 0666 with 002 taken away is 0664.
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    const std::string path = dir.File("new-" + std::to_string(c.umask));
    // The umask belongs to the whole process, so it is changed just around the write and put back
    // before the checks.
    const mode_t saved = umask(c.umask);
    WriteFileAtomically(path, kNew.data(), kNew.size());
    umask(saved);
    EXPECT_EQ(ModeOf(path), c.mode) << "umask " << std::oct << c.umask;
    EXPECT_EQ(ReadBytes(path), kNew);
  }
  EXPECT_EQ(dir.Names().size(), 3u);  // no temporary file left
}

TEST(AtomicFileTest, ReplacedFileKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.File("out.jpg");
  WriteBytes(path, kOld);
  // Under the common umask 022 a new file would get 0644, so 0640 has to come from the file being
  // replaced.
  chmod(path.c_str(), 0640);
  WriteFileAtomically(path, kNew.data(), kNew.size());
  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.jpg"});
}

TEST(AtomicFileTest, TemporaryFileFilledByOtherMeansReplacesTheFinalOne) {
  TempDir dir;
  const std::string path = dir.File("image.pnm");
  WriteBytes(path, kOld);
  TAtomicFileReplacement file(path);
  // A rename cannot cross file systems, hence the temporary file has to lie in the folder of the
  // final one.
  EXPECT_EQ(std::filesystem::path(file.TempPath()).parent_path(), std::filesystem::path(dir.Path()));
  EXPECT_NE(file.TempPath(), path);
  EXPECT_EQ(dir.Names().size(), 2u);
  WriteBytes(file.TempPath(), kNew);  // as a child process would, by name
  EXPECT_EQ(ReadBytes(path), kOld);   // untouched until the commit
  file.Commit();
  EXPECT_EQ(ReadBytes(path), kNew);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"image.pnm"});
}

TEST(AtomicFileTest, UncommittedTemporaryFileIsRemoved) {
  TempDir dir;
  const std::string path = dir.File("out.jpg");
  WriteBytes(path, kOld);
  {
    // Leaving the block without Commit must remove the temporary file, even after data was written
    // to it.
    TAtomicFileReplacement file(path);
    file.Write(kNew.data(), kNew.size());
  }
  {
    TAtomicFileReplacement file(path);
    // Discard removes the file at once, not just at the end of the block. TempPath still gives the
    // name afterwards, and the destructor then has to cope with a file that is already gone.
    file.Discard();
    EXPECT_FALSE(std::filesystem::exists(file.TempPath()));
  }
  EXPECT_EQ(ReadBytes(path), kOld);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.jpg"});
}

TEST(AtomicFileTest, FailedRenameRaisesCreateErrorAndCleansUp) {
  TempDir dir;
  const std::string path = dir.File("taken");
  std::filesystem::create_directory(path);
  std::filesystem::create_directory(path + "/inside");  // rename cannot replace it
  try {
    WriteFileAtomically(path, kNew.data(), kNew.size());
    ADD_FAILURE() << "a folder was replaced";
  } catch (const EFCreateError& error) {
    // The message names the final path, not the temporary one.
    EXPECT_EQ(std::string(error.what()), "Datei " + path + " kann nicht erstellt werden");
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken"});
}

}  // namespace
