// Who is logged in at a graphical desktop on a Linux computer.
//
// SessionSource hands out the login manager's facts about each session as they
// are; graphicalSessions keeps the active graphical sessions of real users and
// completes each with the user's account and the places of that user's desktop
// session (runtime folder, session bus, display). systemSessionSource reads
// systemd-logind through sd-login; tests pass their own source and account lookup.
// Thread-safety: the functions keep no state; a SessionSource is used by one
// thread at a time, and the system source may be created by any number of threads.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::plugin::deploy::sessions {

// One session as the login manager describes it. Texts it does not know are empty.
struct SessionFacts {
  std::string id;
  uid_t uid = 0;
  std::string user;          // the login manager's name for the user
  std::string type;          // "x11", "wayland", "tty", "mir", "unspecified", ...
  std::string sessionClass;  // "user", "greeter", "lock-screen", "background", ...
  bool active = false;       // in the foreground of its seat, or has no seat
  std::string display;       // the X11 display, such as ":0"
  std::string state;         // "online", "active", "closing"
};

class SessionSource {
 public:
  virtual ~SessionSource() = default;
  // The ids of all sessions, in the login manager's order.
  virtual Result<std::vector<std::string>> SessionIds() = 0;
  // The facts about session `id`.
  virtual Result<SessionFacts> Facts(const std::string& id) = 0;
};

// The sessions systemd-logind keeps (sd-login). Without logind there are none.
std::unique_ptr<SessionSource> systemSessionSource();

// A user account as the user database keeps it.
struct Account {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;
  std::string shell;
};

// Looks an account up by its numeric user id.
using AccountLookup = std::function<Result<Account>(uid_t)>;

// The system's user database (getpwuid_r).
Result<Account> systemAccount(uid_t uid);

// Everything needed to start a program in a user's desktop session.
struct UserSession {
  std::string sessionId;
  std::string user;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;
  std::string shell;
  std::string display;              // X11 display; may be empty under Wayland
  std::string waylandDisplay;       // may be empty under X11
  std::string runtimeDir;           // "/run/user/<uid>"
  std::string busAddress;           // "unix:path=/run/user/<uid>/bus"
  std::string xauthority;           // the X server's cookie file, when not ~/.Xauthority
  std::vector<std::string> locale;  // the user's "LANG=...", "LC_TIME=..."; see user_locale.h
};

// Sessions as read: one entry per session (an error when that one can't be used), or an
// error when they can't be listed at all.
using SessionList = Result<std::vector<Result<UserSession>>>;

// The active graphical sessions (type "x11" or "wayland", class "user", not closing)
// in the source's order; a user with two such sessions appears twice. A session
// whose facts or account can't be read, or an X11 session without a display, is an
// error in its own entry and the others are still given. Only a failing list of
// sessions fails the whole result.
SessionList graphicalSessions(SessionSource& source, const AccountLookup& accounts);

}  // namespace tellora::plugin::deploy::sessions
