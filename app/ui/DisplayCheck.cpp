// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DisplayCheck.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "messages/Messages.h"

namespace {

// Judges from the environment alone whether Qt could open a window. CurrentDisplayEnvironment
// copies the variables, an unset one becoming an empty string, and DisplayAvailable tries the
// platforms named there in turn until one can start. Its answer depends only on the struct passed
// in.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether Qt's platform plugin `name` finds what it needs.
bool PlatformCanStart(std::string_view name, const DisplayEnvironment& environment) {
  if (name == "xcb") return !environment.Display.empty();
  if (name.starts_with("wayland")) return !environment.WaylandDisplay.empty();
  return true;  // offscreen, minimal, eglfs, linuxfb, vnc, ...: no display server
}

}  // namespace

std::string NoDisplayMessage() { return "skalora-resize: " + Message(MessageId::NoDisplay); }

DisplayEnvironment CurrentDisplayEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

bool DisplayAvailable(const DisplayEnvironment& environment) {
  std::string_view platforms = environment.Platform;
  bool anyNamed = false;
  while (!platforms.empty()) {
    const std::size_t end = std::min(platforms.find(';'), platforms.size());
    // A plugin name, possibly followed by ":options".
    const std::string_view entry = platforms.substr(0, end);
    const std::string_view name = entry.substr(0, std::min(entry.find(':'), entry.size()));
    // For "xcb:a;offscreen" end is 5, the name is "xcb" and "offscreen" remains; the last entry
    // has no ";", so the cut is held to what is left.
    platforms.remove_prefix(std::min(end + 1, platforms.size()));
    if (name.empty()) continue;
    anyNamed = true;
    if (PlatformCanStart(name, environment)) return true;
  }
  // A list of bare separators names nothing and falls back to either display; a named list that
  // failed does not.
  return !anyNamed && (!environment.Display.empty() || !environment.WaylandDisplay.empty());
}
