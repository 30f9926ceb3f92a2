#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "plugin/deploy/install.h"
#include "plugin/deploy/install_archive.h"
#include "plugin/deploy/install_fs.h"

namespace tellora::plugin::deploy {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;

// Where `name` lands below `root`, or an error when that is not strictly below `root`.
Result<std::string> targetOf(const std::string& name, const std::string& root) {
  const std::string target = joinPath(root, name);
  const std::filesystem::path relative = std::filesystem::path(target).lexically_relative(root);
  const std::string first = relative.empty() ? "" : relative.begin()->string();
  if (name.starts_with('/') || first.empty() || first == "." || first == "..") {
    return Fail("zip entry " + name + " lies outside " + root);
  }
  return target;
}

std::string unixSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Creates `target`; when that fails, moves whatever is in the way aside and tries once more.
Result<int> createTarget(const std::string& target, mode_t permissions) {
  int fd = ::open(target.c_str(), kCreateFlags, permissions);
  if (fd >= 0) return fd;
  const std::string aside = target + "." + unixSeconds() + ".bak";
  if (::rename(target.c_str(), aside.c_str()) != 0) {
    const int code = errno;
    return Fail(systemError("rename", target + " " + aside, code));
  }
  fd = ::open(target.c_str(), kCreateFlags, permissions);
  if (fd < 0) {
    const int code = errno;
    return Fail(systemError("open", target, code));
  }
  return fd;
}

Status writeEntry(const Archive& archive, const ArchiveEntry& entry, const std::string& target) {
  auto fd = createTarget(target, entry.permissions);
  if (!fd) return Fail(fd.error());
  auto copied = archive.CopyTo(entry.index, *fd);
  if (::close(*fd) != 0 && copied) {
    const int code = errno;
    copied = Fail(systemError("close", target, code));
  }
  if (!copied) ::unlink(target.c_str());
  return copied;
}

Status copyEntries(const Archive& archive, const std::string& root) {
  for (std::uint64_t index = 0; index < archive.Size(); ++index) {
    const ArchiveEntry entry = archive.Entry(index);
    if (entry.folder) continue;
    if (auto copied = copyFile(archive, entry, root); !copied) return copied;
  }
  return {};
}

}  // namespace

Status copyFile(const Archive& archive, const ArchiveEntry& entry, const std::string& dstPath) {
  auto target = targetOf(entry.name, cleanPath(dstPath));
  if (!target) return Fail(target.error());
  if (auto made = makeDirs(folderOf(*target), kFolderMode); !made) return made;
  std::remove(target->c_str());  // whatever fails here shows when the file is created
  return writeEntry(archive, entry, *target);
}

Status extractArchive(const std::string& zipFileName, const std::string& dstPath,
                      bool removeOnFailure) {
  auto archive = Archive::Open(zipFileName);
  if (!archive) return Fail(archive.error());
  const std::string root = cleanPath(dstPath);
  auto copied = copyEntries(*archive, root);
  if (copied) return {};
  if (removeOnFailure) removeTree(root);
  return Fail(Error::Wrap(copied.error(), "full install - file copy"));
}

Status replaceFiles(const std::string& zipFileName, const std::string& dstPath,
                    const std::string& exeFileName) {
  const std::string exe = joinPath(dstPath, exeFileName);
  const std::string bak = exe + ".bak";
  std::remove(bak.c_str());
  if (pathExists(exe) && ::rename(exe.c_str(), bak.c_str()) != 0) {
    const int code = errno;
    return Fail(Error::Wrap(systemError("rename", exe + " " + bak, code), "os.Rename"));
  }
  if (auto extracted = extractArchive(zipFileName, dstPath, false); !extracted) {
    return Fail(Error::Wrap(extracted.error(), "exe replace - file copy"));
  }
  return {};
}

void removeBakFiles(const std::string& path) {
  std::error_code error;
  std::vector<std::filesystem::directory_entry> entries;
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(*it);
  }
  if (error) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (entry.symlink_status(error).type() == std::filesystem::file_type::directory) {
      removeBakFiles(path + "/" + name);
    } else if (name.ends_with(".bak")) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

}  // namespace tellora::plugin::deploy
