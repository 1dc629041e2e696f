// Replacing a file in one step: the new content goes to a fresh temporary
// file in the same directory, and only a complete, synced file is renamed
// over the final name. A reader of the final name sees the old file or the
// new one, never a half-written one, and a failure (full disk, no write
// permission) leaves any existing file of that name as it was, even when
// that file is the input the new content was made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes `size` bytes to `path` through a temporary file beside it. Any
// failure removes the temporary file and raises EFCreateError naming `path`.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size);

// A temporary file created beside a final path, for callers that fill it by
// other means (a stream of their own, a child process writing to TempPath()).
//
//   TAtomicFileReplacement file(outputPath);   // creates the temp file
//   ... fill file.TempPath() or write through file.Write() ...
//   file.Commit();                              // rename over outputPath
//
// The temporary file is a new file of its own (created exclusively under a
// free hidden name in the final path's directory, never an existing file of
// the user's). It gets the permissions a new file would get (0666 less the
// umask), or the mode of the file it replaces. If Commit() is not reached,
// or fails, the destructor deletes it. Every failure raises EFCreateError
// naming the final path.
class TAtomicFileReplacement {
 public:
  explicit TAtomicFileReplacement(std::string finalPath);
  ~TAtomicFileReplacement();
  TAtomicFileReplacement(const TAtomicFileReplacement&) = delete;
  TAtomicFileReplacement& operator=(const TAtomicFileReplacement&) = delete;

  const std::string& FinalPath() const { return finalPath_; }
  const std::string& TempPath() const { return tempPath_; }

  // Appends all bytes to the temporary file, retrying short writes.
  void Write(const std::uint8_t* data, std::size_t size);

  // Flushes the temporary file to disk, gives it its final mode and renames
  // it over the final path. Content written to TempPath() by other means
  // (another process) counts as well. After a successful Commit() there is
  // no temporary file left.
  void Commit();

  // Deletes the temporary file now; the final path is not touched.
  void Discard() noexcept;

 private:
  void CloseDescriptor() noexcept;
  [[noreturn]] void Fail();

  std::string finalPath_;
  std::string tempPath_;
  int fd_ = -1;
  bool pending_ = false;  // the temporary file exists and is ours to delete
};
