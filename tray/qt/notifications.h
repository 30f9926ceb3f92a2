// Desktop notifications: through the status item's balloon when there is one, else
// through the desktop's notification service on the session bus. Failures are
// ignored: a notification is a courtesy.
//
// Thread-safety: main thread only.
#pragma once

#include <QString>
#include <QSystemTrayIcon>

namespace tellora::tray::qt {

// The body shown under the title: the subtitle on its own line above the message,
// or the message alone when there is no subtitle.
QString NotificationBody(const QString& subtitle, const QString& message);

// `item` may be null (no status item).
void PostNotification(QSystemTrayIcon* item, const QString& title, const QString& subtitle,
                      const QString& message);

}  // namespace tellora::tray::qt
