/*
 * Turns the login manager's sessions into the graphical user sessions a program can be started in.
 * graphicalSessions takes the ids from the source, reads the facts of each, drops what IsGraphical
 * rejects and has Complete join the rest with the user's account. A failed listing fails the whole
 * call, while a failure on one session becomes an error entry in the list beside the others.
 * systemAccount looks users up in the system's user database and has the shape the accounts
 * parameter needs.
 */
#include "plugin/deploy/sessions/sessions.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tellora::plugin::deploy::sessions {

namespace {

// The compositor's socket name when the session names none.
constexpr const char* kDefaultWaylandDisplay = "wayland-0";

bool IsGraphical(const SessionFacts& facts) {
  // Login screens have the class "greeter" and text logins the type "tty", so neither passes.
  return facts.active && facts.sessionClass == "user" && facts.state != "closing" &&
         (facts.type == "x11" || facts.type == "wayland");
}

// How errors name the session: by its user's name when the login manager gave one.
std::string Describe(const SessionFacts& facts) {
  std::string who = facts.user.empty() ? "uid " + std::to_string(facts.uid) : "user " + facts.user;
  return "session " + facts.id + " of " + who;
}

Result<UserSession> Complete(const SessionFacts& facts, const AccountLookup& accounts) {
  Result<Account> account = accounts(facts.uid);
  if (!account) return Fail(Error::Wrap(account.error(), Describe(facts)));
  std::string display = facts.display;
  std::string waylandDisplay;
  // With "wayland-1" the X display ends up empty; with ":0" both ":0" and the default socket are
  // set; with nothing, the default socket alone.
  if (facts.type == "wayland") {
    // A Wayland session names at most its X server for X clients, rarely its own socket.
    if (facts.display.starts_with("wayland-")) {
      waylandDisplay = facts.display;
      display.clear();
    } else {
      waylandDisplay = kDefaultWaylandDisplay;
    }
  } else if (display.empty()) {
    // The login manager may have given only the uid; the account's name makes the error say "user
    // alice" instead.
    SessionFacts named = facts;
    named.user = account->name;
    return Fail(Describe(named) + ": no X display");
  }
  // Derived from the uid, not asked for: 1000 gives "/run/user/1000". Nothing here checks that the
  // folder or the bus socket exists.
  std::string runtimeDir = "/run/user/" + std::to_string(facts.uid);
  return UserSession{.sessionId = facts.id,
                     .user = account->name,
                     .uid = facts.uid,
                     .gid = account->gid,
                     .home = account->home,
                     .shell = account->shell,
                     .display = display,
                     .waylandDisplay = waylandDisplay,
                     .runtimeDir = runtimeDir,
                     .busAddress = "unix:path=" + runtimeDir + "/bus",
                     .xauthority = {},
                     .locale = {}};
}

}  // namespace

Result<Account> systemAccount(uid_t uid) {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggestion, and a suggestion may still be too small.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int failed = 0;
  // The call returns its error number directly. The texts in entry point into buffer, so entry is
  // usable only while buffer lives unchanged.
  while ((failed = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (failed != 0)
    return Fail("user: lookup uid " + std::to_string(uid) + ": " + std::strerror(failed));
  // An unknown uid is no error to getpwuid_r: it returns 0 and leaves found null.
  if (found == nullptr) return Fail("user: unknown userid " + std::to_string(uid));
  return Account{.name = entry.pw_name,
                 .uid = entry.pw_uid,
                 .gid = entry.pw_gid,
                 .home = entry.pw_dir != nullptr ? entry.pw_dir : "",
                 .shell = entry.pw_shell != nullptr ? entry.pw_shell : ""};
}

SessionList graphicalSessions(SessionSource& source, const AccountLookup& accounts) {
  Result<std::vector<std::string>> ids = source.SessionIds();
  if (!ids) return Fail(ids.error());
  std::vector<Result<UserSession>> found;
  for (const std::string& id : *ids) {
    Result<SessionFacts> facts = source.Facts(id);
    if (!facts) {
      // Without facts the session can't be filtered, so it is reported even though it may not be
      // graphical.
      found.push_back(Fail(Error::Wrap(facts.error(), "session " + id)));
      continue;
    }
    if (IsGraphical(*facts)) found.push_back(Complete(*facts, accounts));
  }
  return found;
}

}  // namespace tellora::plugin::deploy::sessions
