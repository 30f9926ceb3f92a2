/*
 * Opens a relative path below a folder by walking it, each component opened relative to the
 * descriptor of the one before and none through a link. The path is first split and checked as
 * text, so one that is absolute, climbs or names nothing fails before any open.
 */
#include "common/system/open_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/system/system_error.h"

namespace tellora::sys {

namespace {

// A folder component that is a link fails its O_DIRECTORY open as "not a directory"; it is
// told as a link, as the kernel's own resolution tells it.
int OpenError(int at, const std::string& name, bool folderWanted) {
  // Saved first, since fstatat may overwrite errno.
  const int error = errno;
  struct stat facts {};
  if (folderWanted && error == ENOTDIR &&
      ::fstatat(at, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(facts.st_mode)) {
    return ELOOP;
  }
  return error;
}

}  // namespace

Result<std::vector<std::string_view>> ComponentsBeneath(const std::string& folder,
                                                        std::string_view relative) {
  // These views point into the characters behind `relative`, which must outlive them.
  std::vector<std::string_view> components;
  bool climbs = relative.starts_with('/');
  // "./.config//locale.conf" splits into ".", ".config", "" and "locale.conf", of which two are
  // kept. Any ".." ends the loop, even one that would stay inside the folder.
  for (std::string_view rest = relative; !rest.empty() && !climbs;) {
    const auto slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    climbs = component == "..";
    if (!component.empty() && component != ".") components.push_back(component);
  }
  if (climbs || components.empty()) {
    return Fail("open " + folder + "/" + std::string(relative) + ": not a path beneath the folder");
  }
  return components;
}

Result<UniqueFd> OpenBeneathByComponents(const std::string& folder, const std::string& relative) {
  auto components = ComponentsBeneath(folder, relative);
  if (!components) return Fail(components.error());
  UniqueFd at(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.Valid()) return Fail(SystemError("open", folder, errno));
  for (std::size_t i = 0; i < components->size(); ++i) {
    const bool last = i + 1 == components->size();
    // The last component may be of any kind: O_NONBLOCK keeps a FIFO from waiting for a writer,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int flags = last ? O_NONBLOCK | O_NOCTTY : O_DIRECTORY;
    const std::string name((*components)[i]);
    UniqueFd next(::openat(at.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | flags));
    if (!next.Valid()) {
      return Fail(SystemError("open", folder + "/" + relative, OpenError(at.Get(), name, !last)));
    }
    // The move closes the parent folder, which had to stay open until its child was.
    at = std::move(next);
  }
  return at;
}

}  // namespace tellora::sys
