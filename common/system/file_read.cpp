#include "common/system/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "common/system/system_error.h"

namespace tellora::sys {

namespace {

Result<UniqueFd> Open(const std::string& path, int flags) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
  if (!file.Valid()) return Fail(SystemError("open", path, errno));
  return file;
}

}  // namespace

Result<UniqueFd> OpenForReading(const std::string& path) { return Open(path, 0); }

Result<std::string> ReadToEnd(const UniqueFd& file, const std::string& path) {
  std::string content;
  std::array<char, 64 * 1024> chunk;
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
    if (got == 0) return content;
    if (got > 0) {
      content.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      return Fail(SystemError("read", path, errno));
    }
  }
}

Result<std::string> ReadWholeFile(const std::string& path, FileKind kind) {
  if (kind == FileKind::kAny) {
    auto file = OpenForReading(path);
    if (!file) return Fail(file.error());
    return ReadToEnd(*file, path);
  }
  // A link could hand us any file of the system; a FIFO would block the reader for as long as
  // nobody writes to it.
  auto file = Open(path, O_NOFOLLOW | O_NONBLOCK);
  if (!file) return Fail(file.error());
  struct stat status {};
  if (::fstat(file->Get(), &status) != 0) return Fail(SystemError("stat", path, errno));
  if (!S_ISREG(status.st_mode)) return Fail("read " + path + ": not a regular file");
  return ReadToEnd(*file, path);
}

}  // namespace tellora::sys
