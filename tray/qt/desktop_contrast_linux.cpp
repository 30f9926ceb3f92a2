/*
 * Answers yes as soon as one source asks for high contrast, trying the cheapest first: the
 * environment variable, then two settings read over D-Bus. ReadSetting hides the portal's
 * differing versions by unwrapping the reply down to the plain value, and gives nothing when
 * neither method answers, which the callers treat as "no".
 */
#include <QDBusMessage>
#include <QDBusVariant>
#include <optional>

#include "tray/qt/desktop_contrast.h"

namespace tellora::tray::qt {
namespace {

constexpr int kPortalTimeoutMs = 500;

// One setting of the portal; ReadOne first, then the older Read, which wraps the value in
// one more variant.
std::optional<QVariant> ReadSetting(const QDBusConnection& bus, const QString& space,
                                    const QString& key) {
  // An error or an empty reply, such as an older portal's answer to ReadOne, moves on to the next
  // method.
  for (const char* method : {"ReadOne", "Read"}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QString::fromLatin1(method));
    call << space << key;
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
    // ReadOne's value is one variant deep and Read's two, so the loop runs once or twice before it
    // reaches, say, the number 1.
    QVariant value = reply.arguments().front();
    while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
  }
  return std::nullopt;
}

}  // namespace

bool DesktopAsksForHighContrast(const QDBusConnection& bus) {
  if (qEnvironmentVariable("GTK_THEME")
          .startsWith(QStringLiteral("HighContrast"), Qt::CaseInsensitive)) {
    return true;
  }
  // Checked after GTK_THEME, so that a forced theme counts even without a bus.
  if (!bus.isConnected()) return false;
  if (const auto contrast = ReadSetting(bus, QStringLiteral("org.freedesktop.appearance"),
                                        QStringLiteral("contrast"))) {
    // A contrast of 0 does not settle the answer: GNOME's switch may still be on.
    if (contrast->toUInt() == 1) return true;
  }
  const auto gnome = ReadSetting(bus, QStringLiteral("org.gnome.desktop.a11y.interface"),
                                 QStringLiteral("high-contrast"));
  return gnome && gnome->toBool();
}

bool DesktopAsksForHighContrast() {
  return DesktopAsksForHighContrast(QDBusConnection::sessionBus());
}

}  // namespace tellora::tray::qt
