// Starting a program in a user's desktop session, with that user's rights only.
//
// The program runs detached: it is not a child of the caller (it is handed to
// the system's reaper), it leads a session of its own, its standard streams are
// /dev/null, it inherits no descriptor, signal mask or signal disposition of the
// caller, and its environment is built from the session alone. Nor does it keep the
// caller's standing: it starts with the file mode mask 022 and, launched by root, the
// system's default OOM score adjustment (0) and a new, empty session keyring of the user's.
// The program path is executed as given, never through a shell; its exit status is not
// awaited.
//
// From the moment the new process gives up root it is the user's: the user may stop it
// before it runs the program, and the user's home folder or the program's file system may
// stop answering. A launch waits at most kLaunchDeadline for the program to run; then it
// ends the process as root (by a handle or an id that can't name another process) and fails.
// Thread-safety: keeps no state; any thread may launch at any time. Everything the
// new process needs is prepared before it is forked, so a caller with other
// threads is safe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/system/unique_fd.h"
#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

// How long a launch waits for its program to run.
inline constexpr std::chrono::seconds kLaunchDeadline{5};

// A program started in a session.
struct LaunchedProgram {
  pid_t pid = 0;
  // The process's descriptor (process_handle.h), opened while the id could name no other
  // process; not valid where the system has none.
  sys::UniqueFd handle;
};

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
// process once the program has been executed; an error names the program, the user and
// the step that failed with the system's reason ("fork/exec P as user U: execve: ..."), or
// says that the program did not run within the deadline.
Result<LaunchedProgram> launchInSession(const UserSession& session, const std::string& program,
                                        const std::vector<std::string>& args);

}  // namespace tellora::plugin::deploy::sessions
