// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CoreTestSupport.h"
#include "app/program/ExecutableLocation.h"

namespace {

TEST(FindTools, BothBesideTheExecutableOrEachFromPath) {
  TempDir exe, path1, path2;
  WriteScript(path1.Path("djpeg"), "");
  WriteScript(path2.Path("djpeg"), "");
  WriteScript(path2.Path("cjpeg"), "");
  const std::string searchPath = path1.Path() + ":" + path2.Path();

  EXPECT_FALSE(FindTools(exe.Path(), "").BothFound());
  ToolPaths found = FindTools(exe.Path(), searchPath);
  EXPECT_EQ(found.DjpegPath, path1.Path("djpeg")) << "first on PATH";
  EXPECT_EQ(found.CjpegPath, path2.Path("cjpeg"));

  // One tool beside the executable is not enough to use that directory.
  WriteScript(exe.Path("djpeg"), "");
  EXPECT_EQ(FindTools(exe.Path(), searchPath).DjpegPath, path1.Path("djpeg"));
  // With no search path to fall back on, the lone djpeg beside the executable does not help and
  // the missing cjpeg comes back as an empty path.
  EXPECT_EQ(FindTools(exe.Path(), "").CjpegPath, "");

  // A file that is not executable does not count.
  WriteAll(exe.Path("cjpeg"), "");
  EXPECT_EQ(FindTools(exe.Path(), searchPath).DjpegPath, path1.Path("djpeg"));
  // Setting the execute bit completes the pair, so the directory now wins over both search path
  // entries.
  chmod(exe.Path("cjpeg").c_str(), 0755);
  found = FindTools(exe.Path(), searchPath);
  EXPECT_EQ(found.DjpegPath, exe.Path("djpeg"));
  EXPECT_EQ(found.CjpegPath, exe.Path("cjpeg"));
}

}  // namespace
