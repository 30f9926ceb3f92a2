#include "tray/qt/desktop_contrast.h"

namespace tellora::tray::qt {

// NSWorkspace's accessibilityDisplayShouldIncreaseContrast answers this once it can be
// built and tested on a Mac.
bool DesktopAsksForHighContrast(const QDBusConnection&) { return false; }

bool DesktopAsksForHighContrast() { return false; }

}  // namespace tellora::tray::qt
