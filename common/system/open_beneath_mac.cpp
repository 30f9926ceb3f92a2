// macOS (11 and later) refuses a link at any component of a path with O_NOFOLLOW_ANY; the
// ".." that could climb out of the folder is refused before the open.
#include <fcntl.h>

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
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW_ANY;
  UniqueFd file(::openat(at.Get(), relative.c_str(), flags));
  if (!file.Valid()) return Fail(SystemError("open", folder + "/" + relative, errno));
  return file;
}

}  // namespace tellora::sys
