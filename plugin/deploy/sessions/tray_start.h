// Starting the tray in every active graphical session of the computer, once: a session where
// the tray this plugin started still runs is passed over, as a desktop's own launcher brings
// a running application forward instead of starting it again. A tray started otherwise (at
// login, say) is not known here; starting again there is harmless, since a second copy in one
// session quits by itself. A tray counts as still running only as the process the launch gave
// (by its descriptor where the system has them), as the session's user, running the same file.
// Thread-safety: runs may come from several threads at once (the request server's launch task,
// the periodic check); StartedTrays guards what it keeps with a lock of its own.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/deploy/sessions/session_launch.h"
#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

// Starts a program in a session and gives its process; launchInSession outside tests.
using SessionLauncher = std::function<Result<LaunchedProgram>(
    const UserSession&, const std::string& program, const std::vector<std::string>& args)>;

// Whether the process a launch gave still runs the program file at `exePath` (the same file,
// however named) as user `uid`.
using ProgramCheck =
    std::function<bool(const LaunchedProgram& process, uid_t uid, const std::string& exePath)>;

// The system's view: the process has not ended (by its descriptor, where it has one), its real
// and effective user are `uid`, and /proc/<pid>/exe is the file at `exePath`. Without a
// descriptor the id may have been taken by another process since: then only one of the same
// user running the same file counts, never another user's.
bool runsProgram(const LaunchedProgram& process, uid_t uid, const std::string& exePath);

// The trays this plugin started, by session.
class StartedTrays {
 public:
  explicit StartedTrays(ProgramCheck runs = runsProgram) : runs_(std::move(runs)) {}

  // True while the tray started in `session` runs `exePath` as the session's user.
  bool StillRuns(const UserSession& session, const std::string& exePath);
  void Started(const UserSession& session, LaunchedProgram tray);

 private:
  const ProgramCheck runs_;
  std::mutex mu_;
  std::map<std::string, LaunchedProgram> trays_;  // by session id; guarded by mu_
};

// Starts `exePath` in each of the sessions `found` (graphicalSessions' result, or a
// SessionCache's) where `started` does not show it running, and gives one error per session it
// failed for: the session or its user's account can't be read, it has no display, or the
// program can't be started. A failing session does not stop the others; only sessions that
// can't be listed at all give a single error.
std::vector<Error> startTelloraTrayInSessions(const SessionList& found, const std::string& exePath,
                                              log::Log& log, StartedTrays& started,
                                              const SessionLauncher& launch = launchInSession);

}  // namespace tellora::plugin::deploy::sessions
