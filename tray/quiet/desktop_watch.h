// The platform's side of quiet delivery, built into a module of its own (the quiet module):
// it maps the desktop's libraries (D-Bus, X, GSettings), which a tray without windows never
// needs. The tray reaches it through MakeInterruptionState (interruption_state.h).
//
// Thread-safety: as InterruptionState; `note` may be called from the watcher's own thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tray/quiet/interruption_state.h"

namespace tellora::tray::quiet {

// Takes a line for the tray's log (Info).
using NoteLine = std::function<void(const std::string& line)>;

// Starts watching the desktop at once; stops in the object's destructor.
std::unique_ptr<InterruptionState> WatchDesktop(NoteLine note);

// The module's one entry: WatchDesktop, its result in `*watch`.
using WatchDesktopEntry = void (*)(const NoteLine& note, std::unique_ptr<InterruptionState>* watch);
inline constexpr char kWatchDesktopEntry[] = "tellora_tray_watch_desktop";

}  // namespace tellora::tray::quiet
