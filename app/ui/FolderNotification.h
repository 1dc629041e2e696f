// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFolderNotification: the desktop's notification (org.freedesktop.
// Notifications on the session bus) that a batch is done, with an action
// "Open folder" that shows the folder in the file manager. Where there is
// no session bus or no notification server, nothing is shown.
#pragma once

#include <QObject>
#include <QString>

class TFolderNotification : public QObject {
  Q_OBJECT

 public:
  explicit TFolderNotification(QObject* parent = nullptr);

  // Shows the notification; false when the desktop has none (then Done
  // follows at once, from the event loop).
  bool Show(const QString& summary, const QString& body, const QString& folder);

 signals:
  // The notification was closed, its action taken, or the wait for either
  // ended (kLongestWaitMs): the program need not stay for it.
  void Done();

 private slots:
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:
  uint id_ = 0;
  QString folder_;
};

// How long a program stays for its notification's action at most.
inline constexpr int kLongestWaitMs = 60000;
