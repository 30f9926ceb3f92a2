// Starting a program in a user's desktop session, with that user's rights only.
//
// The program runs detached: it is not a child of the caller (it is handed to
// the system's reaper), it leads a session of its own, its standard streams are
// /dev/null, it inherits no descriptor, signal mask or signal disposition of the
// caller, and its environment is built from the session alone. The program path
// is executed as given, never through a shell; its exit status is not awaited.
// Thread-safety: keeps no state; any thread may launch at any time. Everything the
// new process needs is prepared before it is forked, so a caller with other
// threads is safe.
#pragma once

#include <string>
#include <vector>

#include "common/error/error.h"
#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

// The whole environment of a program started in `session`, as "NAME=value" texts:
// HOME, USER, LOGNAME, SHELL, PATH, DISPLAY, XAUTHORITY and WAYLAND_DISPLAY when known,
// XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, XDG_SESSION_ID and the user's locale
// variables. In a Wayland session QT_QPA_PLATFORM chooses how windows are shown: through
// the compositor's X server when it offers one ("xcb;wayland": natively should X refuse),
// since only X lets a window choose its place and stay above others, else natively
// ("wayland").
std::vector<std::string> sessionEnvironment(const UserSession& session);

// Runs `program` (an absolute path) with `args` as the session's user: that user's
// groups, group and user id, with no way back to the caller's rights. Gives the program's
// process id once the program has been executed; an error names the program, the user and
// the step that failed with the system's reason ("fork/exec P as user U: execve: ...").
Result<pid_t> launchInSession(const UserSession& session, const std::string& program,
                              const std::vector<std::string>& args);

}  // namespace tellora::plugin::deploy::sessions
