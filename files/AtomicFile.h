// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file in one step: the new content goes to an unnamed
// temporary file in the same directory, which gets a name only when it is
// complete and synced, and is then renamed over the final name at once. A
// reader of the final name sees the old file or the new one, never a
// half-written one; a failure (full disk, no write permission), a signal or
// even `kill -9` leaves no stray file and leaves any existing file of that
// name as it was, even when that file is the input the new content was made
// from.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "files/FolderDescriptors.h"

// A file's dates: when it was last read and last changed.
struct TFileTimes {
  timespec Accessed;
  timespec Modified;
};

// The dates of the file at `path` (links followed); none when it cannot be
// looked at.
std::optional<TFileTimes> FileTimesOf(const std::string& path);

// What an output takes over from its input: its dates, when they are kept,
// and, when the output is a new file, its permission bits within the umask
// (-1: the default mode; see SetNewFileMode).
struct TInheritedAttributes {
  std::optional<TFileTimes> Times;
  int NewFileMode = -1;
  // How far the path is named (TAtomicFileReplacement's `named`).
  std::size_t Named = kWholeNameGiven;
  // Whether an existing file of the name may be replaced (MayReplace).
  bool MayReplace = true;
  // The photo the file is the output of, for the folder's record (RecordAs);
  // empty: not recorded.
  std::string RecordAs;
};

// Writes `size` bytes to `path` as described above, with what it inherits.
// Any failure raises EFCreateError naming `path`, with the system's reason.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                         const TInheritedAttributes& inherited = {});

// A temporary file for a final path, for callers that fill it by other means
// (a child process writing to Descriptor()).
//
//   TAtomicFileReplacement file(outputPath);   // creates the temporary file
//   ... write through file.Write() or file.Descriptor() ...
//   file.Commit();                              // in place of outputPath
//
// The temporary file lies in the final path's directory. Where the file
// system allows it, it has no name at all until Commit() (O_TMPFILE), so
// nothing is left behind whatever happens to the process; elsewhere it is
// created exclusively under a free hidden name and the destructor deletes it
// if Commit() is not reached.
//
// When the final name is free, Commit() links the unnamed file straight
// under it: no other name ever exists. Replacing a file needs a hidden name
// that is renamed over it at once (no call links a file over a name): a
// `kill -9` or a power cut in the microseconds between the two leaves that
// complete file under its ".skalora-XXXXXXXXXXXX.tmp" name, beside the old
// file, which is whole.
//
// The new file gets the permission bits (0777) of the regular file it
// replaces, never its setuid, setgid or sticky bits; otherwise those of
// SetNewFileMode within the umask, or, without one, what any new file gets
// (0666 less the umask). A final name that is a symbolic link is replaced
// by a plain file: the link's target is never written and never changes its
// mode. Every failure raises EFCreateError naming the final path, with the
// system's reason.
class TAtomicFileReplacement {
 public:
  // How the temporary file is made: unnamed where the file system allows it,
  // or always under a hidden name (what file systems without O_TMPFILE get).
  enum class TempKind { UnnamedWherePossible, HiddenName };

  // The final path's folder is entered as OpenWalkedFolder does, its first
  // `named` bytes as given and each folder after them without following a
  // link, and every later step works in that open folder.
  explicit TAtomicFileReplacement(std::string finalPath, TempKind kind = TempKind::UnnamedWherePossible,
                                  std::size_t named = kWholeNameGiven);
  ~TAtomicFileReplacement();
  TAtomicFileReplacement(const TAtomicFileReplacement&) = delete;
  TAtomicFileReplacement& operator=(const TAtomicFileReplacement&) = delete;

  const std::string& FinalPath() const { return finalPath_; }
  // The temporary file, open for writing; -1 after Commit() or Discard().
  int Descriptor() const { return fd_; }

  // Appends all bytes to the temporary file, retrying short writes.
  void Write(const std::uint8_t* data, std::size_t size);

  // The dates the file is to carry: Commit() sets them once the content is
  // complete, before the file takes its name, so the new name never shows
  // the moment of writing.
  void KeepTimes(const TFileTimes& times) { times_ = times; }

  // Flushes the temporary file to disk, gives it its final mode, names it
  // and renames it over the final path. Content written through Descriptor()
  // by other means (another process) counts as well. After a successful
  // Commit() there is no temporary file left.
  void Commit();

  // Drops the temporary file now; the final path is not touched.
  void Discard() noexcept;

  // The mode whose permission bits a new file takes within the umask (the
  // input's, so that a private photo's copy stays private).
  void SetNewFileMode(mode_t mode) { newFileMode_ = static_cast<int>(mode & 0777); }

  // Off: Commit() only ever makes a new name, and fails with EEXIST when a
  // file has the final name by then (also one that appears at the last
  // moment), which is left as it is. On by default.
  void MayReplace(bool mayReplace) { mayReplace_ = mayReplace; }

  // Commit() notes the file in its folder's record of outputs as the output
  // of the photo named `photo` (OutputRecord.h), before it takes its name,
  // so that a file of this name and content is known as an output however
  // the process ends.
  void RecordAs(std::string photo) { recordAs_ = std::move(photo); }

 private:
  // Links the unnamed file under `name`; false with errno set when it fails.
  bool LinkUnnamedFileAs(const std::string& name);
  // Gives the temporary file a fresh hidden name beside the final path.
  void LinkUnderHiddenName();
  [[noreturn]] void Fail(int errorNumber);

  std::string finalPath_;
  std::string finalName_;   // the final path's file name, in folder_
  TFileDescriptor folder_;      // the final path's folder
  std::string hiddenPath_;  // the temporary file's name in folder_, once it has one
  int fd_ = -1;
  std::optional<TFileTimes> times_;
  int newFileMode_ = -1;  // permission bits for a new file; -1: the default
  bool mayReplace_ = true;
  std::string recordAs_;  // the photo, when the output is to be recorded
};
