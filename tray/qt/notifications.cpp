/*
 * Posts a desktop notification by one of two routes, chosen afresh on each call. PostNotification
 * joins subtitle and message into one body and hands it to the status item's balloon. With no
 * visible item it sends a D-Bus call instead. Neither route reports a result to the caller.
 */
#include "tray/qt/notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tellora::tray::qt {

namespace {

constexpr int kShownMilliseconds = 10000;

// org.freedesktop.Notifications.Notify, sent without waiting for the answer.
void NotifyOverSessionBus(const QString& title, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Order and types must match the arguments of Notify: name, replaced id, icon, summary, body,
  // actions, hints, timeout. The id is written 0u because the service expects an unsigned integer;
  // zero replaces no earlier notification.
  call << QCoreApplication::applicationName() << 0u << QString() << title << body << QStringList()
       << QVariantMap() << kShownMilliseconds;
  bus.send(call);
}

}  // namespace

QString NotificationBody(const QString& subtitle, const QString& message) {
  return subtitle.isEmpty() ? message : subtitle + QLatin1Char('\n') + message;
}

void PostNotification(QSystemTrayIcon* item, const QString& title, const QString& subtitle,
                      const QString& message) {
  const QString body = NotificationBody(subtitle, message);
  if (item != nullptr && item->isVisible()) {
    item->showMessage(title, body, QSystemTrayIcon::Information, kShownMilliseconds);
    return;
  }
  NotifyOverSessionBus(title, body);
}

}  // namespace tellora::tray::qt
