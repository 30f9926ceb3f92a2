/*
 * Replaces a file by way of a temporary one: WriteFileDurably creates it under a free name, fills
 * and syncs it, renames it over the target and then syncs the folder. Each step relies on the one
 * before, so their order matters. The stamp it returns comes from the open temporary file and can
 * later be compared with what StampOf sees at the path. The temporary names share one infix, by
 * which RemoveLeftoverTempFiles finds those a killed process left.
 */
#include "common/system/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

#include "common/system/system_error.h"
#include "common/system/unique_fd.h"

namespace tellora::sys {

namespace {

constexpr int kNameAttempts = 16;
constexpr std::string_view kTempInfix = ".tmp-";

struct TempFile {
  std::string path;
  UniqueFd file;
};

// The stamps of FillAndClose and StampOf are both built here, so an untouched file gives equal
// ones.
FileStamp StampFrom(const struct stat& status) {
  return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// Exclusive creation never reuses or follows whatever already sits at a name.
Result<TempFile> CreateTemp(const std::string& target, mode_t mode, const TempNamer& tempName) {
  std::string name;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = tempName(target);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return TempFile{name, UniqueFd(fd)};
    // Only a taken name is worth another try; any other error, such as a missing folder, would
    // meet the next name too. After 16 taken names the last one is reported.
    if (errno != EEXIST) return Fail(SystemError("open", name, errno));
  }
  return Fail(SystemError("open", name, EEXIST));
}

Status WriteAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(SystemError("write", path, errno));
    }
    // write may take fewer bytes than asked: if 5 of 8 go out, the next round sends the remaining
    // 3.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// The stamp is taken before the rename, which keeps inode, size and modification time: so it
// is ours even if someone replaces the target right after the rename.
Result<FileStamp> FillAndClose(TempFile& temp, std::string_view content, mode_t mode) {
  if (auto written = WriteAll(temp.file.Get(), content, temp.path); !written) {
    return Fail(written.error());
  }
  // open lets the umask take bits from the mode: 0644 under umask 077 creates 0600. fchmod isn't
  // subject to it, and set before the sync, the mode is synced too.
  if (::fchmod(temp.file.Get(), mode) != 0) return Fail(SystemError("chmod", temp.path, errno));
  // Must come before the rename, or a crash could leave the target's name on a file whose content
  // never reached the disk.
  if (::fsync(temp.file.Get()) != 0) return Fail(SystemError("sync", temp.path, errno));
  struct stat status {};
  if (::fstat(temp.file.Get(), &status) != 0) return Fail(SystemError("stat", temp.path, errno));
  // Closed by hand because some file systems report a failed write only at close, and a destructor
  // couldn't pass that on.
  if (const int code = temp.file.Close(); code != 0) {
    return Fail(SystemError("close", temp.path, code));
  }
  return StampFrom(status);
}

// Makes the rename itself durable. File systems that can't sync a folder say EINVAL.
Status SyncFolder(const std::string& target) {
  std::string folder = std::filesystem::path(target).parent_path().string();
  // A bare name such as "q.json" has no parent path; its folder is the working directory.
  if (folder.empty()) folder = ".";
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return Fail(SystemError("open", folder, errno));
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) return Fail(SystemError("sync", folder, errno));
  return {};
}

}  // namespace

std::string RandomTempName(const std::string& target) {
  // One generator per thread, so concurrent writers need no lock.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // 16 hex digits and the NUL; zero padding keeps the length fixed, so 255 gives
  // "00000000000000ff".
  std::array<char, 17> digits{};
  std::snprintf(digits.data(), digits.size(), "%016llx",
                static_cast<unsigned long long>(generator()));
  return target + std::string(kTempInfix) + digits.data();
}

// Goes by the prefix alone, so a temporary file still being written is removed as well: don't call
// this during a write to the same target. A folder that can't be read ends the loop and gives what
// was removed so far, and an entry that can't be removed is left out of the result.
std::vector<std::string> RemoveLeftoverTempFiles(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string prefix = path.filename().string() + std::string(kTempInfix);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::vector<std::string> removed;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::error_code ignored;
    if (std::filesystem::remove(it->path(), ignored)) removed.push_back(it->path().string());
  }
  return removed;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  return StampFrom(status);
}

Result<FileStamp> WriteFileDurably(const std::string& target, std::string_view content, mode_t mode,
                                   const TempNamer& tempName) {
  // The name must lie on the target's file system, as rename can't cross to another;
  // RandomTempName ensures this by only appending to the target's path.
  auto temp = CreateTemp(target, mode, tempName);
  if (!temp) return Fail(temp.error());
  auto filled = FillAndClose(*temp, content, mode);
  if (!filled) {
    ::unlink(temp->path.c_str());
    return Fail(filled.error());
  }
  if (::rename(temp->path.c_str(), target.c_str()) != 0) {
    // Saved first, because unlink may overwrite errno.
    const int code = errno;
    ::unlink(temp->path.c_str());
    return Fail(SystemError("rename", temp->path + " " + target, code));
  }
  if (auto synced = SyncFolder(target); !synced) return Fail(synced.error());
  return *filled;
}

}  // namespace tellora::sys
