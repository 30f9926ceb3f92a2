#include "plugin/uiserver/user_directory.h"

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace tellora::plugin::uiserver {

namespace {

constexpr std::size_t kFirstBufferBytes = 1024;
constexpr std::size_t kLargestBufferBytes = 1 << 20;
constexpr const char* kNoSuchAccount = "no such account";

class SystemUsers final : public UserDirectory {
 public:
  Result<uid_t> UidOf(const std::string& name) override {
    // The C lookup would stop at the first zero byte and find another account.
    if (name.empty() || name.find('\0') != std::string::npos) return Fail(kNoSuchAccount);
    std::vector<char> buffer(kFirstBufferBytes);
    while (true) {
      passwd entry{};
      passwd* found = nullptr;
      const int error = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
      if (error == ERANGE && buffer.size() < kLargestBufferBytes) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      // Some systems report a missing account as an error instead of a null result.
      if (error == 0 || error == ENOENT || error == ESRCH) {
        if (found == nullptr) return Fail(kNoSuchAccount);
        return found->pw_uid;
      }
      return Fail("user lookup: " + std::system_category().message(error));
    }
  }
};

}  // namespace

std::shared_ptr<UserDirectory> SystemUserDirectory() { return std::make_shared<SystemUsers>(); }

}  // namespace tellora::plugin::uiserver
