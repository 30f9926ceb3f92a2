// Fakes for the session tests: a login manager and a user database given by the test.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions::test_support {

// Sessions in the order added; a session given as an error can't be read.
class FakeSessionSource : public SessionSource {
 public:
  std::vector<std::pair<std::string, Result<SessionFacts>>> sessions;
  std::optional<Error> listFailure;

  void Add(SessionFacts facts) {
    std::string id = facts.id;
    sessions.emplace_back(id, std::move(facts));
  }
  void AddUnreadable(const std::string& id, const std::string& text) {
    sessions.emplace_back(id, Fail(text));
  }

  Result<std::vector<std::string>> SessionIds() override {
    if (listFailure) return Fail(*listFailure);
    std::vector<std::string> ids;
    for (const auto& session : sessions) ids.push_back(session.first);
    return ids;
  }
  Result<SessionFacts> Facts(const std::string& id) override {
    for (const auto& [known, facts] : sessions) {
      if (known == id) return facts;
    }
    return Fail("no such session");
  }
};

// An active graphical session of a user.
inline SessionFacts Desktop(std::string id, uid_t uid, std::string user, std::string type = "x11",
                            std::string display = ":0") {
  return SessionFacts{.id = std::move(id),
                      .uid = uid,
                      .user = std::move(user),
                      .type = std::move(type),
                      .sessionClass = "user",
                      .active = true,
                      .display = std::move(display),
                      .state = "active"};
}

// A user database of the accounts given; others are unknown.
inline AccountLookup FakeAccounts(std::vector<Account> accounts) {
  std::map<uid_t, Account> byUid;
  for (Account& account : accounts) byUid[account.uid] = std::move(account);
  return [byUid](uid_t uid) -> Result<Account> {
    auto found = byUid.find(uid);
    if (found == byUid.end()) return Fail("user: unknown userid " + std::to_string(uid));
    return found->second;
  };
}

inline Account UserAccount(uid_t uid, const std::string& name) {
  return Account{.name = name,
                 .uid = uid,
                 .gid = static_cast<gid_t>(uid + 100),
                 .home = "/home/" + name,
                 .shell = "/bin/bash"};
}

}  // namespace tellora::plugin::deploy::sessions::test_support
