// The accounts of the system's users.
// Thread-safety: keeps no state; any thread may call it.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/error/error.h"

namespace tellora::sys {

struct UserAccount {
  uid_t Uid = 0;
  std::string Name;  // login name
  std::string Home;  // home folder
};

// The account of `uid`, from the user database.
Result<UserAccount> LookupUser(uid_t uid);

// The account the process runs as (its effective user).
Result<UserAccount> CurrentUser();

}  // namespace tellora::sys
