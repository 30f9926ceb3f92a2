#include "plugin/config/passphrase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tellora::plugin::config {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string Describe(const std::filesystem::path& file, std::string_view problem) {
  return "help-desk chat passphrase file (" + file.string() + ") " + std::string(problem);
}

// errno is taken before anything else can change it.
std::string Describe(const std::filesystem::path& file, std::string_view problem, int error) {
  std::string reason = std::strerror(error);
  return Describe(file, std::string(problem) + ": " + reason);
}

Result<std::string> ReadAll(int fd, const std::filesystem::path& file) {
  std::string content;
  char buffer[256];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return content;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(Describe(file, "can't be read", errno));
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

Result<std::string> ReadPassphraseFile(const std::filesystem::path& file) {
  // Non-blocking so that a FIFO in its place can't stall us; it is refused below.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    return Fail(Describe(file, "can't be opened", errno));
  }
  // The mode is checked on the opened file, so it is the one that is read.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return Fail(Describe(file, "can't be examined", errno));
  }
  if (!S_ISREG(info.st_mode)) return Fail(Describe(file, "is not a regular file"));
  if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
    return Fail(Describe(file, "is readable or writable by group or others"));
  }
  auto content = ReadAll(fd.get(), file);
  if (!content) return content;
  if (content->ends_with('\n')) {
    content->pop_back();
    if (content->ends_with('\r')) content->pop_back();
  }
  if (content->empty()) return Fail(Describe(file, "is empty"));
  return content;
}

}  // namespace tellora::plugin::config
