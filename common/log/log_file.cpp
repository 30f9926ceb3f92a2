#include "common/log/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/system/system_error.h"

namespace tellora::log {

namespace {

namespace fs = std::filesystem;

// O_NONBLOCK: opening a FIFO that nobody reads fails at once instead of waiting for a reader.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

Error Refused(const std::string& path, const std::string& why) {
  return Error("log file " + path + " " + why);
}

Error OpenError(const std::string& path, int code) {
  if (code == ELOOP) return Refused(path, "is a symbolic link");
  if (code == ENXIO) return Refused(path, "is a FIFO or device, not a regular file");
  if (code == EISDIR) return Refused(path, "is a folder, not a regular file");
  return sys::SystemError("open log file", path, code);
}

Result<sys::UniqueFd> Checked(sys::UniqueFd file, const std::string& path) {
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Fail(sys::SystemError("stat", path, errno));
  if (!S_ISREG(info.st_mode)) return Fail(Refused(path, "is not a regular file"));
  if (info.st_uid != ::geteuid()) {
    return Fail(Refused(path, "belongs to user " + std::to_string(info.st_uid) +
                                  ", not to this process's user " + std::to_string(::geteuid())));
  }
  // A second name is a hard link someone made to a file of ours, maybe one we must not append to.
  if (info.st_nlink != 1) return Fail(Refused(path, "has other names (hard links)"));
  return file;
}

std::string ParentFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

Result<sys::UniqueFd> OpenLogFile(const std::string& path, mode_t new_file_mode) {
  // Twice at most: a file made by someone else between the two opens is then checked as found.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sys::UniqueFd existing(::open(path.c_str(), kAppendFlags));
    if (existing.Valid()) return Checked(std::move(existing), path);
    if (errno != ENOENT) return Fail(OpenError(path, errno));
    sys::UniqueFd created(::open(path.c_str(), kAppendFlags | O_CREAT | O_EXCL, new_file_mode));
    if (created.Valid()) {
      ::fchmod(created.Get(), new_file_mode);  // exact, whatever the umask
      return Checked(std::move(created), path);
    }
    if (errno != EEXIST) return Fail(OpenError(path, errno));
  }
  return Fail(Refused(path, "keeps changing"));
}

Status MakeFolders(const std::string& path, mode_t mode) {
  std::string prefix;
  for (const auto& part : fs::path(path)) {
    prefix =
        prefix.empty() || prefix == "/" ? prefix + part.string() : prefix + "/" + part.string();
    if (part == "/" || part.empty()) continue;
    if (::mkdir(prefix.c_str(), mode) == 0) {
      ::chmod(prefix.c_str(), mode);  // exact, whatever the umask
    } else if (std::error_code ignored; errno != EEXIST || !fs::is_directory(prefix, ignored)) {
      return Fail(sys::SystemError("mkdir", prefix, errno));
    }
  }
  return {};
}

Status PreparePrivateLogFile(const std::string& path) {
  if (const std::string folder = ParentFolder(path); !folder.empty()) {
    if (auto made = MakeFolders(folder, 0700); !made) return made;
  }
  auto opened = OpenLogFile(path);
  if (!opened) return Fail(opened.error());
  return {};
}

}  // namespace tellora::log
