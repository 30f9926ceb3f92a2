// The tray's login item on Linux: a desktop entry in the system-wide XDG autostart folder
// (/etc/xdg/autostart/TelloraTray.desktop), which the desktop session of every user starts
// at login. It is written atomically (temporary file, then rename) with mode 0644, its
// folder created 0755 when missing, so a session never reads half an entry.
// Thread-safety: an autostartApp keeps no state beyond its settings; the file is looked at
// each time. The text functions are pure.
#pragma once

#include <memory>
#include <string>

#include "common/error/error.h"
#include "plugin/deploy/autorun.h"

namespace tellora::plugin::deploy {

// The login item in /etc/xdg/autostart for the tray installed in `dstPath` with its
// executable `exeFileName` below it.
std::unique_ptr<autostartApp> initXdgAutostartApp(const std::string& dstPath,
                                                  const std::string& exeFileName);
// The same with the autostart folder taken below `root`.
AutostartInit initXdgAutostartAppBelow(SystemRoot root);

// The Exec value that runs `program` (a full path) with no arguments: quoted when it holds
// a reserved character, with '"', '`', '$' and '\' escaped inside the quotes, '%' doubled
// so no field code arises, and the string escapes of a desktop entry value applied last.
// An error when no Exec value can name it: empty, or holding '=' (not allowed in the
// program's name) or a NUL.
Result<std::string> execValueFor(const std::string& program);

// The whole desktop entry that starts `program` at login; an error as execValueFor.
Result<std::string> autostartDesktopEntry(const std::string& program);

}  // namespace tellora::plugin::deploy
