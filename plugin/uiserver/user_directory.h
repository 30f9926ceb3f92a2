// The accounts of the computer, by name.
//
// Thread-safety: the system's implementation keeps no state and may be used from any thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "common/error/error.h"

namespace tellora::plugin::uiserver {

class UserDirectory {
 public:
  virtual ~UserDirectory() = default;
  // The uid of the account `name`; an error when there is none.
  virtual Result<uid_t> UidOf(const std::string& name) = 0;
};

// The system's user database (getpwnam_r).
std::shared_ptr<UserDirectory> SystemUserDirectory();

}  // namespace tellora::plugin::uiserver
