// The active graphical sessions, read again only when the login manager's records may have
// changed: the tray check runs before every agent request, and reading the sessions loads
// the session library each time (milliseconds), while a look at the watch costs one read.
// A reading with any error is not kept: the next call reads again.
// Thread-safety: every call may come from any thread; one lock guards the kept list and the
// watch, and is held while a reading runs (readings are rare and short).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "common/error/error.h"
#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

class SessionCache {
 public:
  // `read` reads the sessions (graphicalSessions over a new system source, in production);
  // `changed` tells whether they may have changed since it was last asked (a FolderWatch on
  // logind's session folder) and must answer true when it can't tell.
  SessionCache(std::function<SessionList()> read, std::function<bool()> changed);

  SessionList Sessions();

 private:
  static bool HasError(const SessionList& list);

  const std::function<SessionList()> read_;
  const std::function<bool()> changed_;
  std::mutex mu_;
  std::optional<std::vector<Result<UserSession>>> kept_;  // guarded by mu_
};

// Where systemd-logind keeps a file for each session, rewritten on every change of state.
inline constexpr char kLogindSessionFolder[] = "/run/systemd/sessions";

}  // namespace tellora::plugin::deploy::sessions
