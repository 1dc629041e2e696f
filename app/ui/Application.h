// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window program sets on its application object before the first
// window is made.
#pragma once

// The icon of every window. No application display name is set: the X11
// and Wayland platforms would append it to every window title ("About ...
// — Skalora - Resize", "Confirm — Skalora - Resize"), and each window and
// message box keeps the caption it sets itself.
void SetUpApplication();
