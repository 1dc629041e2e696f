// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window program finds a display, from its environment alone.
#include <gtest/gtest.h>

#include "app/ui/DisplayCheck.h"

namespace {

TEST(DisplayCheckTest, APlatformQtWouldTryMustFindItsServer) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    bool available;
  } cases[] = {
      {"", "", "", false},                      // nothing at all: a console or a service
      {":0", "", "", true},
      {"", "wayland-0", "", true},
      {"", "", "offscreen", true},              // needs no server
      {"", "", "minimal:enable_fonts", true},   // options after the name
      {"", "", "xcb", false},
      {"", "wayland-0", "xcb", false},          // Qt tries X only
      {":0", "", "wayland", false},
      {"", "wayland-1", "wayland-egl", true},
      {":0", "", "wayland;xcb", true},          // the fallback finds X
      {"", "", "wayland;xcb", false},
      {"", "", ";", false},                     // names nothing: as if unset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "DISPLAY=" << c.display << " WAYLAND_DISPLAY=" << c.wayland
                                    << " QT_QPA_PLATFORM=" << c.platform);
    EXPECT_EQ(DisplayAvailable({c.display, c.wayland, c.platform}), c.available);
  }
}

}  // namespace
