// Whole-file writes that never leave a broken file behind: the data goes to
// a fresh temporary file beside the target, which is then renamed over it.
#pragma once

#include <string>
#include <sys/types.h>

// Writes `data` to `path` atomically, creating missing parent directories.
// An existing file keeps its permission bits. Throws std::runtime_error
// naming the file when anything fails; the old file is then untouched.
void WriteFileAtomically(const std::string& path, const std::string& data);

// The permission bits a new file gets from open(..., 0666) under the
// process's umask. Temporary files start as 0600; they take these bits
// before they are renamed into their final place.
mode_t NewFileMode();
