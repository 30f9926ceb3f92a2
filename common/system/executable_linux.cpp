#include <unistd.h>

#include <array>
#include <string_view>

#include "common/system/executable.h"

namespace tellora::sys {

std::optional<std::string> ExecutablePath() {
  std::array<char, 4096> buffer{};
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  // An update may have replaced the file since we started; the new file has the old name.
  static constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

}  // namespace tellora::sys
