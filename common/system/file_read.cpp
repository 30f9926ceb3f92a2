#include "common/system/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "common/system/system_error.h"

namespace tellora::sys {

Result<UniqueFd> OpenForReading(const std::string& path, FileKind kind) {
  // A link could hand us any file of the system; a FIFO would block the reader for as long as
  // nobody writes to it.
  const int flags = kind == FileKind::kRegular ? O_NOFOLLOW | O_NONBLOCK : 0;
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
  if (!file.Valid()) return Fail(SystemError("open", path, errno));
  return file;
}

Result<std::string> ReadToEnd(const UniqueFd& file, const std::string& path, std::size_t maxBytes) {
  // One byte more than allowed tells a file at the bound from a larger one.
  const std::size_t wanted =
      maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
  std::string content;
  std::array<char, 64 * 1024> chunk;
  while (content.size() < wanted) {
    const std::size_t ask = std::min(chunk.size(), wanted - content.size());
    const ssize_t got = ::read(file.Get(), chunk.data(), ask);
    if (got == 0) return content;
    if (got > 0) {
      content.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      return Fail(SystemError("read", path, errno));
    }
  }
  return Fail("read " + path + ": larger than " + std::to_string(maxBytes) + " bytes");
}

Result<std::string> ReadWholeFile(const std::string& path, const ReadOptions& options) {
  auto file = OpenForReading(path, options.kind);
  if (!file) return Fail(file.error());
  if (options.kind == FileKind::kRegular) {
    struct stat status {};
    if (::fstat(file->Get(), &status) != 0) return Fail(SystemError("stat", path, errno));
    if (!S_ISREG(status.st_mode)) return Fail("read " + path + ": not a regular file");
  }
  return ReadToEnd(*file, path, options.maxBytes);
}

}  // namespace tellora::sys
