/*
 * Corrects a Wayland session's socket names from what lies on disk, changing the session in place.
 * A named Wayland socket that is missing gives way to the lowest-numbered one, and an empty X
 * display is filled in the same way. Both searches accept only sockets owned by the session's
 * user, and where none is found the field keeps its value.
 */
#include "plugin/deploy/sessions/display_sockets.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace tellora::plugin::deploy::sessions {

namespace {

// lstat does not follow a symbolic link, so a link to a socket is refused.
bool IsSocketOf(const std::string& path, uid_t owner) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode) && facts.st_uid == owner;
}

// The number after `prefix` in a name made only of the two ("wayland-1" -> 1).
std::optional<unsigned> NumberAfter(const std::string& name, const std::string& prefix) {
  // At most six digits are accepted, so the number stays below 1000000 and can't overflow.
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 6)
    return std::nullopt;
  unsigned number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

// The lowest number of a socket "<prefix><number>" in `folder` that `owner` owns.
std::optional<unsigned> LowestSocket(const std::string& folder, const std::string& prefix,
                                     uid_t owner) {
  std::optional<unsigned> lowest;
  std::error_code failed;
  // With the error code, a folder that can't be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().string();
    const std::optional<unsigned> number = NumberAfter(name, prefix);
    // Numbers are compared, not names, so 2 comes before 10; the file is examined only when its
    // number would win.
    if (number && (!lowest || *number < *lowest) && IsSocketOf(entry.path().string(), owner)) {
      lowest = number;
    }
  }
  return lowest;
}

}  // namespace

void findDisplaySockets(UserSession& session, const std::string& x11Folder) {
  if (session.waylandDisplay.empty()) return;
  if (!IsSocketOf(session.runtimeDir + "/" + session.waylandDisplay, session.uid)) {
    if (auto number = LowestSocket(session.runtimeDir, "wayland-", session.uid)) {
      session.waylandDisplay = "wayland-" + std::to_string(*number);
    }
  }
  if (session.display.empty()) {
    if (auto number = LowestSocket(x11Folder, "X", session.uid)) {
      session.display = ":" + std::to_string(*number);
    }
  }
}

}  // namespace tellora::plugin::deploy::sessions
