// Starting the tray in every active graphical session of the computer, once: a session where
// the tray this plugin started still runs is passed over, as a desktop's own launcher brings
// a running application forward instead of starting it again. A tray started otherwise (at
// login, say) is not known here; starting again there is harmless, since a second copy in one
// session quits by itself.
// Thread-safety: runs may come from several threads at once (the request server, the periodic
// check, a reload); StartedTrays guards what it keeps with a lock of its own.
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

// Starts a program in a session and gives its process id; launchInSession outside tests.
using SessionLauncher = std::function<Result<pid_t>(const UserSession&, const std::string& program,
                                                    const std::vector<std::string>& args)>;

// Whether process `pid` runs the program file at `exePath` (the same file, however named).
using ProgramCheck = std::function<bool(pid_t pid, const std::string& exePath)>;

// The system's process table: /proc/<pid>/exe is the file at `exePath`.
bool runsProgram(pid_t pid, const std::string& exePath);

// The trays this plugin started, by session.
class StartedTrays {
 public:
  explicit StartedTrays(ProgramCheck runs = runsProgram) : runs_(std::move(runs)) {}

  // True while the tray started in `sessionId` runs `exePath`.
  bool StillRuns(const std::string& sessionId, const std::string& exePath);
  void Started(const std::string& sessionId, pid_t pid);

 private:
  const ProgramCheck runs_;
  std::mutex mu_;
  std::map<std::string, pid_t> pids_;  // guarded by mu_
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
