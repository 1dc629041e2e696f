// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Making the QApplication where no platform plugin can start: DISPLAY may
// name an X server that is not there (gone, or a session's leftover), and
// then Qt ends the program with an abort. While the application is made
// its messages wait; a fatal one becomes the window program's one line,
// NoDisplayMessage(), and exit status 2. Once it is made, the messages
// that waited go on to stderr as they would have.
#pragma once

class TPlatformStart {
 public:
  TPlatformStart();   // messages wait from here
  ~TPlatformStart();  // the application is there: they go on

  TPlatformStart(const TPlatformStart&) = delete;
  TPlatformStart& operator=(const TPlatformStart&) = delete;
};
