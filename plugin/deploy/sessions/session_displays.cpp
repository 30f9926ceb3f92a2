/*
 * Fills in the display details a session record lacks by looking at what the user owns in the
 * runtime and X socket folders. The Wayland socket is settled first, then the X display, and last
 * the cookie file, which is looked for only once a display is known. Names alone prove nothing
 * here: a candidate counts only if its file type and owner fit too. Where nothing fits, the
 * session's field keeps its value.
 */
#include "plugin/deploy/sessions/session_displays.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace tellora::plugin::deploy::sessions {

namespace {

// Because lstat does not follow links, a symbolic link to a socket is refused, whoever owns the
// target.
bool IsSocketOf(const std::string& path, uid_t owner) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode) && facts.st_uid == owner;
}

// The number after `prefix` in a name made only of the two ("wayland-1" -> 1).
std::optional<unsigned> NumberAfter(const std::string& name, const std::string& prefix) {
  // At least one and at most six digits may follow the prefix, so the number stays below 1,000,000
  // and can't overflow.
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 6)
    return std::nullopt;
  unsigned number = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "X12" the number goes from 0 to 1, then to 1 * 10 + 2 = 12.
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

// The lowest number of a socket "<prefix><number>" in `folder` that `owner` owns.
std::optional<unsigned> LowestSocket(const std::string& folder, const std::string& prefix,
                                     uid_t owner) {
  std::optional<unsigned> lowest;
  std::error_code failed;
  // With the error code, a folder that can't be opened gives an empty loop and so no result, not
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().string();
    const std::optional<unsigned> number = NumberAfter(name, prefix);
    // Comparing numbers puts 2 before 10, which text order would not. The file is looked at last,
    // so only a name that would win costs a system call.
    if (number && (!lowest || *number < *lowest) && IsSocketOf(entry.path().string(), owner)) {
      lowest = number;
    }
  }
  return lowest;
}

bool IsFileOf(const std::string& path, uid_t owner, struct stat& facts) {
  return ::lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_uid == owner;
}

// The user's newest regular file in `folder` whose name starts with `prefix`.
std::optional<std::string> NewestFile(const std::string& folder, const std::string& prefix,
                                      uid_t owner) {
  std::optional<std::string> newest;
  timespec newestTime{};
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    struct stat facts {};
    const std::string path = entry.path().string();
    if (!IsFileOf(path, owner, facts)) continue;
    const timespec time = facts.st_mtim;
    // Nanoseconds decide only within the same second; on an exact tie the file met first stays.
    if (!newest || time.tv_sec > newestTime.tv_sec ||
        (time.tv_sec == newestTime.tv_sec && time.tv_nsec > newestTime.tv_nsec)) {
      newest = path;
      newestTime = time;
    }
  }
  return newest;
}

std::optional<std::string> CookieFile(const UserSession& session) {
  struct stat facts {};
  const std::string gdm = session.runtimeDir + "/gdm/Xauthority";
  if (IsFileOf(gdm, session.uid, facts)) return gdm;
  // The prefix order outranks age: a file of the first kind wins even over a newer "xauth_" one.
  for (const char* prefix : {".mutter-Xwaylandauth.", "xauth_"}) {
    if (auto found = NewestFile(session.runtimeDir, prefix, session.uid)) return found;
  }
  return std::nullopt;
}

}  // namespace

void findSessionDisplays(UserSession& session, const std::string& x11Folder) {
  if (!session.waylandDisplay.empty()) {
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
  // Comes after the Wayland part, which may just have set the display.
  if (!session.display.empty()) {
    if (auto cookies = CookieFile(session)) session.xauthority = *cookies;
  }
}

}  // namespace tellora::plugin::deploy::sessions
