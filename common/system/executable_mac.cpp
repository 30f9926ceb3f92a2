#include <limits.h>
#include <mach-o/dyld.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "common/system/executable.h"

namespace tellora::sys {

namespace {

// The working directory as the process started, before anything could change it: the
// system may report the program's path relative to it.
const std::string kStartFolder = [] {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}();

}  // namespace

std::optional<std::string> ExecutablePath() {
  std::uint32_t size = 0;
  ::_NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (size == 0 || ::_NSGetExecutablePath(path.data(), &size) != 0) return std::nullopt;
  path.resize(std::strlen(path.c_str()));
  if (path.empty()) return std::nullopt;
  if (path.front() == '/') return path;
  if (path.starts_with("./")) path.erase(0, 2);
  if (kStartFolder.empty()) return std::nullopt;
  return kStartFolder + "/" + path;
}

}  // namespace tellora::sys
