#include "plugin/deploy/sessions/tray_start.h"

#include <sys/stat.h>

#include "plugin/app/process_values.h"

namespace tellora::plugin::deploy::sessions {

bool runsProgram(pid_t pid, const std::string& exePath) {
  // The same file by device and inode: a program replaced since (a new installation) or a
  // process id taken by another program does not count.
  struct stat running {};
  struct stat wanted {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  return ::stat(link.c_str(), &running) == 0 && ::stat(exePath.c_str(), &wanted) == 0 &&
         running.st_dev == wanted.st_dev && running.st_ino == wanted.st_ino;
}

bool StartedTrays::StillRuns(const std::string& sessionId, const std::string& exePath) {
  std::lock_guard lock(mu_);
  auto found = pids_.find(sessionId);
  if (found == pids_.end()) return false;
  if (runs_(found->second, exePath)) return true;
  pids_.erase(found);
  return false;
}

void StartedTrays::Started(const std::string& sessionId, pid_t pid) {
  std::lock_guard lock(mu_);
  pids_[sessionId] = pid;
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
    if (started.StillRuns(session->sessionId, exePath)) continue;
    log.Info(app::TransactionID(), "Starting %s for user %s...", exePath, session->user);
    Result<pid_t> pid = launch(*session, exePath, {});
    if (!pid) {
      errors.push_back(pid.error());
      continue;
    }
    started.Started(session->sessionId, *pid);
  }
  return errors;
}

}  // namespace tellora::plugin::deploy::sessions
