// Starting the tray in every active graphical session of the computer. Starting
// again where the tray already runs is harmless: a second copy in one session
// quits by itself.
// Thread-safety: runs share nothing; any number may run at once, each with its
// own SessionSource.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/deploy/sessions/session_launch.h"
#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

// Starts a program in a session; launchInSession outside tests.
using SessionLauncher = std::function<Status(const UserSession&, const std::string& program,
                                             const std::vector<std::string>& args)>;

// Starts `exePath` in each of the sessions `found` (graphicalSessions' result, or a
// SessionCache's) in turn and gives one error per session it failed for: the session or its
// user's account can't be read, it has no display, or the program can't be started. A
// failing session does not stop the others; only sessions that can't be listed at all give
// a single error.
std::vector<Error> startTelloraTrayInSessions(const SessionList& found, const std::string& exePath,
                                              log::Log& log,
                                              const SessionLauncher& launch = launchInSession);

}  // namespace tellora::plugin::deploy::sessions
