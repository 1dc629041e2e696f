// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/PlatformStart.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/ui/DisplayCheck.h"

namespace {

std::mutex heldMutex;
std::vector<std::string> held;
QtMessageHandler before = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // Qt's own lines name plugins and suggest reinstalling; the user needs
    // to know there is no window to be had, and what works instead.
    std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
    std::fflush(stderr);
    std::_Exit(2);
  }
  const std::lock_guard lock(heldMutex);
  held.push_back(qFormatLogMessage(type, context, message).toStdString());
}

}  // namespace

TPlatformStart::TPlatformStart() { before = qInstallMessageHandler(HoldMessage); }

TPlatformStart::~TPlatformStart() {
  qInstallMessageHandler(before);
  const std::lock_guard lock(heldMutex);
  for (const std::string& line : held) std::fprintf(stderr, "%s\n", line.c_str());
  held.clear();
}
