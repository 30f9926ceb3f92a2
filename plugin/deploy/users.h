// The users logged in at the computer, and looking up a user's account.
// Thread-safety: everything here keeps no state and may be called from any thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "plugin/deploy/command.h"

namespace tellora::plugin::deploy {

class userAccounts {
 public:
  virtual ~userAccounts() = default;
  // The numeric user id of the account `name`, or an error when there is none.
  virtual Result<uid_t> LookupUid(const std::string& name) = 0;
};

// The system's user database.
std::unique_ptr<userAccounts> systemUserAccounts();

// The names of the logged-in users, in the order "ps aux" lists their login
// windows; a user with two sessions is named twice.
Result<std::vector<std::string>> getLoggedInUsers(const CommandRunner& runner);

// The same, read from the text "ps aux" wrote: a line whose 11th field ends
// with "loginwindow" names its 1st field. Shorter lines are skipped.
std::vector<std::string> loggedInUsersFromPs(std::string_view psOutput);

}  // namespace tellora::plugin::deploy
