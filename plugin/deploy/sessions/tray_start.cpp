#include "plugin/deploy/sessions/tray_start.h"

#include "plugin/app/process_values.h"

namespace tellora::plugin::deploy::sessions {

std::vector<Error> startTelloraTrayInSessions(const SessionList& found, const std::string& exePath,
                                              log::Log& log, const SessionLauncher& launch) {
  if (!found) return {found.error()};
  std::vector<Error> errors;
  for (const Result<UserSession>& session : *found) {
    if (!session) {
      errors.push_back(session.error());
      continue;
    }
    log.Info(app::TransactionID(), "Starting %s for user %s...", exePath, session->user);
    Status started = launch(*session, exePath, {});
    if (!started) errors.push_back(started.error());
  }
  return errors;
}

}  // namespace tellora::plugin::deploy::sessions
