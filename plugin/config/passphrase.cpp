#include "plugin/config/passphrase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/system/file_read.h"
#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

namespace tellora::plugin::config {

namespace {

// A passphrase is a line of text; a file this large is not one.
constexpr std::size_t kMaxPassphraseBytes = 64 * 1024;

std::string Describe(const std::filesystem::path& file, std::string_view problem) {
  return "help-desk chat passphrase file (" + file.string() + ") " + std::string(problem);
}

// errno is taken before anything else can change it.
std::string Describe(const std::filesystem::path& file, std::string_view problem, int error) {
  return Describe(file, std::string(problem) + ": " + sys::SystemText(error));
}

}  // namespace

Result<std::string> ReadPassphraseFile(const std::filesystem::path& file) {
  // Non-blocking so that a FIFO in its place can't stall us; it is refused below. A link is
  // not followed: its target's owner and mode would be checked, not the link's maker's.
  sys::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!fd.Valid()) {
    return Fail(Describe(file, "can't be opened", errno));
  }
  // Owner and mode are checked on the opened file, so it is the one that is read.
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    return Fail(Describe(file, "can't be examined", errno));
  }
  if (!S_ISREG(info.st_mode)) return Fail(Describe(file, "is not a regular file"));
  if (info.st_uid != ::geteuid()) {
    return Fail(Describe(file, "is owned by uid " + std::to_string(info.st_uid) +
                                   ", not by the account the plugin runs as (uid " +
                                   std::to_string(::geteuid()) + ")"));
  }
  if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
    return Fail(Describe(file, "is readable or writable by group or others"));
  }
  auto content = sys::ReadToEnd(fd, file.string(), kMaxPassphraseBytes);
  if (!content) return Fail(Describe(file, "can't be read: " + content.error().Text()));
  if (content->ends_with('\n')) {
    content->pop_back();
    if (content->ends_with('\r')) content->pop_back();
  }
  if (content->empty()) return Fail(Describe(file, "is empty"));
  return content;
}

}  // namespace tellora::plugin::config
