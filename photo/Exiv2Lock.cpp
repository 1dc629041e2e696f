// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/Exiv2Lock.h"

#include <exiv2/error.hpp>
#include <exiv2/xmp_exiv2.hpp>

namespace {

std::mutex& Exiv2Mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

TExiv2Lock::TExiv2Lock() : lock_(Exiv2Mutex()) {
  // Under the lock, so once and before any other use.
  static const bool initialised = [] {
    // Hostile metadata makes Exiv2 warn on stderr; here it only means "no
    // metadata", which the program handles itself.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    return Exiv2::XmpParser::initialize();
  }();
  (void)initialised;
}
