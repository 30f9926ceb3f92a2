/*
 * Looks accounts up by user id and copies what it finds into strings of its own.
 */
#include "common/system/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tellora::sys {

Result<UserAccount> LookupUser(uid_t uid) {
  // sysconf may give -1 for no fixed limit, hence the fallback.
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // Returns its error number directly; 0 with a null `found` means there is no such user.
  int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
  if (error != 0)
    return Fail("user: lookup uid " + std::to_string(uid) + ": " + std::strerror(error));
  if (found == nullptr) return Fail("user: unknown userid " + std::to_string(uid));
  return UserAccount{.Uid = uid, .Name = entry.pw_name, .Home = entry.pw_dir};
}

Result<UserAccount> CurrentUser() { return LookupUser(::geteuid()); }

}  // namespace tellora::sys
