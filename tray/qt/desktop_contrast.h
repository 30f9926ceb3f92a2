// Whether the desktop asks applications for high contrast, read once when the tray starts.
//
// Linux: GTK_THEME naming a high-contrast theme (how GTK is forced into one), the
// desktop portal's "org.freedesktop.appearance" "contrast" (1: higher, the cross-desktop
// setting) and GNOME's "org.gnome.desktop.a11y.interface" "high-contrast" read through the
// same portal. A portal that is absent or slow counts as "no": it is never started for this
// and waited for at most half a second. macOS: the accessibility display option "Increase
// contrast" (not read yet: "no").
//
// Thread-safety: main thread, once the application exists.
#pragma once

#include <QDBusConnection>

namespace tellora::tray::qt {

bool DesktopAsksForHighContrast();
// The same, asking the portal on `bus` (the session bus above).
bool DesktopAsksForHighContrast(const QDBusConnection& bus);

}  // namespace tellora::tray::qt
