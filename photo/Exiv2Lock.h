// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way into Exiv2. Files of a batch may be worked on by several
// threads at once, and Exiv2 0.27 is not safe for that everywhere: its XMP
// toolkit must be initialised once, before any use, and without a lock
// function it registers namespaces unguarded; its log level is a global.
// So every use of Exiv2 in this program holds this one lock, which also
// initialises the library on first use (XMP toolkit, log muted). Metadata
// takes microseconds beside the milliseconds of a picture, so the threads
// hardly ever wait for each other here.
#pragma once

#include <mutex>

class TExiv2Lock {
 public:
  TExiv2Lock();

 private:
  std::lock_guard<std::mutex> lock_;
};
