// Linux resolves the whole path in the kernel with openat2 (5.6 and later): no link followed,
// nothing outside the folder reached. Debian 12's C library has no wrapper for it yet.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "common/system/open_beneath.h"
#include "common/system/system_error.h"

namespace tellora::sys {

Result<UniqueFd> OpenBeneath(const std::string& folder, const std::string& relative) {
  if (auto components = ComponentsBeneath(folder, relative); !components) {
    return Fail(components.error());
  }
  UniqueFd at(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.Valid()) return Fail(SystemError("open", folder, errno));
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, at.Get(), relative.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(static_cast<int>(fd));
  // An older kernel, or a container's system call filter that doesn't know openat2 (some
  // answer EPERM rather than ENOSYS): the walk gives the same answers, only slower.
  if (errno == ENOSYS || errno == EPERM) return OpenBeneathByComponents(folder, relative);
  return Fail(SystemError("open", folder + "/" + relative, errno));
}

}  // namespace tellora::sys
