// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window can open at all, judged from the environment before any
// Qt object exists: without a display Qt ends the program with an abort, so
// the window program says what to do instead. Qt-free.
#pragma once

#include <string>

// The variables that say where Qt would show the window.
struct DisplayEnvironment {
  std::string Display;         // DISPLAY: an X server
  std::string WaylandDisplay;  // WAYLAND_DISPLAY: a Wayland compositor
  std::string Platform;        // QT_QPA_PLATFORM: Qt's platform plugins to try, ";"-separated
};

DisplayEnvironment CurrentDisplayEnvironment();

// True when one of the platforms Qt would try finds what it needs: "xcb"
// an X server, "wayland..." a compositor; any other named platform
// (offscreen, minimal, eglfs, vnc, ...) needs neither. With no platform
// named, Qt takes an X server or a compositor.
bool DisplayAvailable(const DisplayEnvironment& environment);

// The one line the window program prints when DisplayAvailable is false
// (it then exits with status 2), in the user's language.
std::string NoDisplayMessage();
