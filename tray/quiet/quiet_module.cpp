// The quiet module's one entry (desktop_watch.h).
#include <type_traits>

#include "tray/quiet/desktop_watch.h"

extern "C" __attribute__((visibility("default"))) void tellora_tray_watch_desktop(
    const tellora::tray::quiet::NoteLine& note,
    std::unique_ptr<tellora::tray::quiet::InterruptionState>* watch) {
  *watch = tellora::tray::quiet::WatchDesktop(note);
}

// The loader casts a bare symbol to WatchDesktopEntry with no check at run time, so a changed
// signature must stop the build here.
static_assert(
    std::is_same_v<decltype(&tellora_tray_watch_desktop), tellora::tray::quiet::WatchDesktopEntry>);
