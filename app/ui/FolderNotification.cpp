// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/FolderNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace {

// Shows a desktop notification over D-Bus and tells by Done when the program need not wait for it
// any longer. Show looks for the server, subscribes to two of its signals, sends the call and
// keeps the id that comes back. The slots compare each signal with that id and ignore the rest.
// Done depends on the event loop, so one must run after Show.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kOpenAction = "open-folder";
// The server's own time for a notification of this kind.
constexpr int kServerTimeout = -1;

}  // namespace

TFolderNotification::TFolderNotification(QObject* parent) : QObject(parent) {}

bool TFolderNotification::Show(const QString& summary, const QString& body, const QString& folder) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const bool server = bus.isConnected() && bus.interface() != nullptr &&
                      bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value();
  if (!server) {
    // Deferred by a zero timer, so that Show has returned false before Done is emitted.
    QTimer::singleShot(0, this, &TFolderNotification::Done);
    return false;
  }
  folder_ = folder;
  // Subscribed before the call is sent, so that a signal following at once is not missed.
  bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
              QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
  bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
              QStringLiteral("NotificationClosed"), this, SLOT(NotificationClosed(uint, uint)));
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  // Keys and labels alternate; "default" is the key for a click on the notification itself, so
  // both ways open the folder.
  const QStringList actions = {QStringLiteral("default"), tr("Open folder"), QString::fromLatin1(kOpenAction),
                               tr("Open folder")};
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("skalora-resize"));
  call << QStringLiteral("Skalora - Resize") << uint{0} << QStringLiteral("skalora-resize") << summary << body
       << actions << hints << kServerTimeout;
  const QDBusReply<uint> reply = bus.call(call);
  if (!reply.isValid()) {
    QTimer::singleShot(0, this, &TFolderNotification::Done);
    return false;
  }
  id_ = reply.value();
  // An earlier Done does not cancel this timer, so a receiver may get Done more than once.
  QTimer::singleShot(kLongestWaitMs, this, &TFolderNotification::Done);
  return true;
}

void TFolderNotification::ActionInvoked(uint id, const QString& action) {
  // The server's signals can also concern other programs' notifications.
  if (id != id_) return;
  if (action == QLatin1String(kOpenAction) || action == QLatin1String("default"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
  emit Done();
}

void TFolderNotification::NotificationClosed(uint id, uint) {
  if (id == id_) emit Done();
}
