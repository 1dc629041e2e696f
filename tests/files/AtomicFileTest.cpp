// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JpegTestTools.h"
#include "files/FileErrors.h"

namespace {

using jpegtest::ReadBytes;
using jpegtest::TempDir;
using jpegtest::WriteBytes;
using Names = std::vector<std::string>;
using TempKind = TAtomicFileReplacement::TempKind;

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

// The mode of the name itself (a link is not followed).
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// Writes all bytes to a descriptor, as a child process given it would.
void WriteToDescriptor(int fd, const std::vector<std::uint8_t>& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(AtomicFileTest, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    const std::string path = dir.File("new-" + std::to_string(c.umask));
    const mode_t saved = umask(c.umask);
    WriteFileAtomically(path, kNew.data(), kNew.size());
    umask(saved);
    EXPECT_EQ(ModeOf(path), S_IFREG | c.mode) << "umask " << std::oct << c.umask;
    EXPECT_EQ(ReadBytes(path), kNew);
  }
  EXPECT_EQ(dir.Names().size(), 3u);  // no temporary file left
}

// A replaced file keeps its permission bits and nothing more, as cp
// does: setuid and setgid bits once passed to the new content. The input's
// mode given for a new file does not count then.
TEST(AtomicFileTest, ReplacedFileKeepsOnlyItsPermissionBits) {
  TempDir dir;
  const std::string path = dir.File("out.jpg");
  const struct {
    mode_t old, kept;
  } cases[] = {{0640, 0640}, {06755, 0755}, {01777, 0777}, {0400, 0400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old));
    WriteBytes(path, kOld);
    ASSERT_EQ(chmod(path.c_str(), c.old), 0);
    WriteFileAtomically(path, kNew.data(), kNew.size(), {std::nullopt, 0600});
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(ModeOf(path), S_IFREG | c.kept);
  }
  EXPECT_EQ(dir.Names(), Names{"out.jpg"});
}

// A new file once got 0666 less the umask whatever its input's mode: the
// copy of a private photo came out readable by everyone. It takes the
// input's permission bits, within the umask.
TEST(AtomicFileTest, NewFileTakesItsInputsPermissionBitsWithinTheUmask) {
  TempDir dir;
  const struct {
    mode_t umask, input, mode;
  } cases[] = {{022, 0600, 0600}, {022, 0640, 0640}, {022, 0666, 0644}, {022, 04755, 0755},
               {077, 0644, 0600}, {002, 0664, 0664}, {0, 0444, 0444}};
  for (const auto& c : cases) {
    for (const TempKind kind : {TempKind::UnnamedWherePossible, TempKind::HiddenName}) {
      SCOPED_TRACE(std::to_string(c.umask) + " " + std::to_string(c.input));
      const std::string path = dir.File("new.jpg");
      std::filesystem::remove(path);
      const mode_t saved = umask(c.umask);
      TAtomicFileReplacement file(path, kind);
      file.SetNewFileMode(c.input);
      file.Write(kNew.data(), kNew.size());
      file.Commit();
      umask(saved);
      EXPECT_EQ(ModeOf(path), S_IFREG | c.mode);
      EXPECT_EQ(ReadBytes(path), kNew);
    }
  }
  EXPECT_EQ(dir.Names(), Names{"new.jpg"});
}

// A link in the output's place is replaced by a plain file of the default
// mode; a setuid target neither lends its mode nor is written or changed,
// and a missing target is not created.
TEST(AtomicFileTest, SymbolicLinkIsReplacedAndItsTargetLeftAlone) {
  TempDir dir;
  const std::string target = dir.File("target");
  WriteBytes(target, kOld);
  chmod(target.c_str(), 04755);
  const mode_t saved = umask(022);
  for (const char* pointsTo : {"target", "missing"}) {
    SCOPED_TRACE(pointsTo);
    const std::string link = dir.File("out.jpg");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pointsTo, link);
    WriteFileAtomically(link, kNew.data(), kNew.size());
    EXPECT_EQ(ModeOf(link), S_IFREG | 0644u);
    EXPECT_EQ(ReadBytes(link), kNew);
  }
  umask(saved);
  EXPECT_EQ(ModeOf(target), S_IFREG | 04755u);
  EXPECT_EQ(ReadBytes(target), kOld);
  EXPECT_EQ(dir.Names(), (Names{"out.jpg", "target"}));
}

// Filled by another process through the descriptor. The unnamed kind shows
// no name in the directory before the commit; the hidden-name kind (file
// systems without unnamed files) one hidden name.
TEST(AtomicFileTest, FileFilledThroughItsDescriptorReplacesTheFinalOne) {
  for (const TempKind kind : {TempKind::UnnamedWherePossible, TempKind::HiddenName}) {
    const bool unnamed = kind == TempKind::UnnamedWherePossible;
    SCOPED_TRACE(unnamed ? "unnamed" : "hidden name");
    TempDir dir;
    const std::string path = dir.File("image.jpg");
    WriteBytes(path, kOld);
    TAtomicFileReplacement file(path, kind);
    ASSERT_GE(file.Descriptor(), 0);
    WriteToDescriptor(file.Descriptor(), kNew);
    const Names during = dir.Names();
    ASSERT_EQ(during.size(), unnamed ? 1u : 2u);
    if (!unnamed) {
      EXPECT_EQ(during[0].rfind(".skalora-", 0), 0u) << during[0];
    }
    EXPECT_EQ(ReadBytes(path), kOld);  // untouched until the commit
    file.Commit();
    EXPECT_EQ(file.Descriptor(), -1);
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(dir.Names(), Names{"image.jpg"});
  }
}

// The names the directory's entries were made or moved under, in order, as
// inotify saw them.
Names NamesMadeIn(int watch) {
  Names names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) names.push_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

// A hidden name once stood between link and rename for every output, and
// kill -9 or a power cut right then left that file behind. A new output is
// linked straight under its final name: no other name ever exists. Only a
// replacement still needs its hidden name, renamed over the old file at
// once (no call links a file over a name).
TEST(AtomicFileTest, NewFileNeverHasAnotherName) {
  TempDir dir;
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.File("").c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO), 0);
  const std::string path = dir.File("new.jpg");
  WriteFileAtomically(path, kNew.data(), kNew.size());
  EXPECT_EQ(NamesMadeIn(watch), Names{"new.jpg"});
  EXPECT_EQ(ReadBytes(path), kNew);

  WriteFileAtomically(path, kOld.data(), kOld.size());
  const Names replacing = NamesMadeIn(watch);
  ASSERT_EQ(replacing.size(), 3u);  // made, moved from, moved to
  EXPECT_EQ(replacing[0].rfind(".skalora-", 0), 0u) << replacing[0];
  EXPECT_EQ(replacing[2], "new.jpg");
  EXPECT_EQ(ReadBytes(path), kOld);
  close(watch);
  EXPECT_EQ(dir.Names(), Names{"new.jpg"});
}

TEST(AtomicFileTest, UncommittedTemporaryFileIsRemoved) {
  for (const TempKind kind : {TempKind::UnnamedWherePossible, TempKind::HiddenName}) {
    TempDir dir;
    const std::string path = dir.File("out.jpg");
    WriteBytes(path, kOld);
    {
      TAtomicFileReplacement file(path, kind);
      file.Write(kNew.data(), kNew.size());
    }
    {
      TAtomicFileReplacement file(path, kind);
      file.Write(kNew.data(), kNew.size());
      file.Discard();
      EXPECT_EQ(dir.Names(), Names{"out.jpg"});
    }
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(dir.Names(), Names{"out.jpg"});
  }
}

// A process killed outright (no destructor runs) leaves no file behind.
TEST(AtomicFileTest, KilledProcessLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.File("out.jpg");
  WriteBytes(path, kOld);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TAtomicFileReplacement file(path);
    file.Write(kNew.data(), kNew.size());
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(dir.Names(), Names{"out.jpg"});
  EXPECT_EQ(ReadBytes(path), kOld);
}

// Each failure names the final path and gives the system's reason from the
// call that failed: creating the file, naming it, or renaming it.
TEST(AtomicFileTest, FailuresRaiseCreateErrorWithTheReasonAndCleanUp) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("taken"));
  std::filesystem::create_directory(dir.File("taken/inside"));  // rename cannot replace it
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("missing/out.jpg"), "No such file or directory"},
      {dir.File(std::string(256, 'n')), "File name too long"},
      {dir.File("taken"), "Is a directory"},
  };
  for (const TempKind kind : {TempKind::UnnamedWherePossible, TempKind::HiddenName}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.reason);
      try {
        TAtomicFileReplacement file(c.path, kind);
        file.Write(kNew.data(), kNew.size());
        file.Commit();
        ADD_FAILURE() << "written";
      } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "File " + c.path + " cannot be created: " + c.reason);
      }
    }
  }
  EXPECT_EQ(dir.Names(), Names{"taken"});
}

}  // namespace
