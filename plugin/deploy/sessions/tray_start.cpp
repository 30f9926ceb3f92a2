#include "plugin/deploy/sessions/tray_start.h"

#include <sys/stat.h>

#include <sstream>

#include "common/system/file_read.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/sessions/process_handle.h"

namespace tellora::plugin::deploy::sessions {

namespace {

// The same file by device and inode: a program replaced since (a new installation) or a
// process id taken by another program does not count.
bool SameFile(const std::string& path, const std::string& other) {
  struct stat first {};
  struct stat second {};
  return ::stat(path.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the process status text ("Uid:\treal\teffective\tsaved\tfile system") gives `uid` as
// the real and effective user.
bool RunsAs(const std::string& status, uid_t uid) {
  std::size_t line = status.find("\nUid:");
  if (line == std::string::npos) return false;
  std::istringstream ids(status.substr(line + 5));
  uid_t real = 0;
  uid_t effective = 0;
  return ids >> real >> effective && real == uid && effective == uid;
}

}  // namespace

bool runsProgram(const LaunchedProgram& process, uid_t uid, const std::string& exePath) {
  if (HasEnded(process.handle)) return false;
  const std::string folder = "/proc/" + std::to_string(process.pid);
  Result<std::string> status = sys::ReadWholeFile(folder + "/status");
  const bool runs = status && RunsAs(*status, uid) && SameFile(folder + "/exe", exePath);
  // Asked again after reading its files: had it ended meanwhile, they could be another's.
  return runs && !HasEnded(process.handle);
}

bool StartedTrays::StillRuns(const UserSession& session, const std::string& exePath) {
  std::lock_guard lock(mu_);
  auto found = trays_.find(session.sessionId);
  if (found == trays_.end()) return false;
  if (runs_(found->second, session.uid, exePath)) return true;
  trays_.erase(found);
  return false;
}

void StartedTrays::Started(const UserSession& session, LaunchedProgram tray) {
  std::lock_guard lock(mu_);
  trays_[session.sessionId] = std::move(tray);
}

std::vector<Error> startTelloraTrayInSessions(const SessionList& found, const std::string& exePath,
                                              log::Log& log, StartedTrays& started,
                                              const SessionLauncher& launch) {
  if (!found) return {found.error()};
  std::vector<Error> errors;
  for (const Result<UserSession>& session : *found) {
    if (!session) {
      errors.push_back(session.error());
      continue;
    }
    if (started.StillRuns(*session, exePath)) continue;
    log.Info(app::TransactionID(), "Starting %s for user %s...", exePath, session->user);
    Result<LaunchedProgram> tray = launch(*session, exePath, {});
    if (!tray) {
      errors.push_back(tray.error());
      continue;
    }
    started.Started(*session, std::move(*tray));
  }
  return errors;
}

}  // namespace tellora::plugin::deploy::sessions
