/*
 * Writes an archive's entries below a destination folder without following symbolic links inside
 * it. extractArchive walks the entries in order and gives each to copyFile, which checks the name,
 * opens the parent folder step by step, clears the old file and has writeEntry create and fill the
 * new one. From the root down the work goes through open folder descriptors rather than full
 * paths, which mostly serve error texts. replaceFiles and removeBakFiles handle the ".bak" names
 * before and after an update.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/system/system_error.h"
#include "common/system/unique_fd.h"
#include "plugin/deploy/install.h"
#include "plugin/deploy/install_archive.h"
#include "plugin/deploy/install_fs.h"

namespace tellora::plugin::deploy {

namespace {

constexpr mode_t kFolderMode = 0755;
// O_NOFOLLOW makes opening fail when the name is a symbolic link, instead of truncating the file
// it points to.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Where `name` lands below `root`, or an error when that is not strictly below `root`.
Result<std::string> targetOf(const std::string& name, const std::string& root) {
  const std::string target = joinPath(root, name);
  const std::filesystem::path relative = std::filesystem::path(target).lexically_relative(root);
  // The first component decides: "../x" gives ".." and is refused, a name that comes to the root
  // itself gives ".", and "MacOS/TelloraTray" gives "MacOS" and passes. A leading slash is tested
  // on the name itself, whatever the join makes of it.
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

// An open folder, closed when it goes.
using Folder = sys::UniqueFd;

// Moves `name` in `folder` aside to a ".bak" name stamped with the time.
Status moveAside(const Folder& folder, const std::string& name, const std::string& path) {
  // "TelloraTray" moved at 1700000000 becomes "TelloraTray.1700000000.bak" in the same folder. The
  // ending matters: removeBakFiles later finds moved files and links by it.
  const std::string aside = name + "." + unixSeconds() + ".bak";
  if (::renameat(folder.Get(), name.c_str(), folder.Get(), aside.c_str()) != 0) {
    // Saved at once, since building the message may change errno.
    const int code = errno;
    return Fail(sys::SystemError("rename", path + " " + folderOf(path) + "/" + aside, code));
  }
  return {};
}

// Opens (creating it when missing) the folder `name` in `parent`, never through a symbolic
// link: a link in its place is moved aside first. Anything else that is not a folder fails.
Result<Folder> openSubfolder(const Folder& parent, const std::string& name,
                             const std::string& path) {
  // EEXIST says only that something has this name; the open below, with O_DIRECTORY and
  // O_NOFOLLOW, finds out whether it is a real folder.
  if (::mkdirat(parent.Get(), name.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    const int code = errno;
    return Fail(sys::SystemError("mkdir", path, code));
  }
  Folder folder(::openat(parent.Get(), name.c_str(), kFolderFlags));
  if (folder.Get() >= 0) return folder;
  const int code = errno;
  struct stat info {};
  // Looks at the name itself rather than at what it points to, so a link to a folder is still
  // recognised as a link.
  const bool link = ::fstatat(parent.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(info.st_mode);
  if (!link) return Fail(sys::SystemError(code == ENOTDIR ? "mkdir" : "open", path, code));
  if (auto moved = moveAside(parent, name, path); !moved) return Fail(moved.error());
  // EEXIST is not forgiven this time: the name was just freed, so whatever holds it now appeared
  // in between.
  if (::mkdirat(parent.Get(), name.c_str(), kFolderMode) != 0) {
    const int failed = errno;
    return Fail(sys::SystemError("mkdir", path, failed));
  }
  Folder made(::openat(parent.Get(), name.c_str(), kFolderFlags));
  if (made.Get() < 0) {
    const int failed = errno;
    return Fail(sys::SystemError("open", path, failed));
  }
  return made;
}

// The folder that holds `relative` below `root`. `root` is the configured destination and is
// taken as it is; below it no symbolic link is followed, so that a link planted inside an
// installation can't send the files elsewhere.
Result<Folder> openParentBelow(const std::string& root, const std::filesystem::path& relative) {
  if (auto made = makeDirs(root, kFolderMode); !made) return Fail(made.error());
  Folder folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    const int code = errno;
    return Fail(sys::SystemError("open", root, code));
  }
  std::string path = root;
  // "MacOS/TelloraTray" takes one step, into "MacOS"; "version" has no parent part, so the root
  // itself is returned. Each step opens relative to the folder already held, so a name swapped for
  // a link higher up meanwhile can't redirect the later steps.
  for (const auto& part : relative.parent_path()) {
    path = joinPath(path, part.string());
    auto next = openSubfolder(folder, part.string(), path);
    if (!next) return Fail(next.error());
    folder = std::move(*next);
  }
  return folder;
}

// Creates `name` in `folder`; when that fails, moves whatever is in the way aside and tries
// once more.
Result<sys::UniqueFd> createTarget(const Folder& folder, const std::string& name,
                                   const std::string& target, mode_t permissions) {
  sys::UniqueFd file(::openat(folder.Get(), name.c_str(), kCreateFlags, permissions));
  if (file.Valid()) return file;
  // When nothing is in the way, as with a name that is too long, the rename fails too, and its
  // error is the one reported, not that of the first open.
  if (auto moved = moveAside(folder, name, target); !moved) return Fail(moved.error());
  file.Reset(::openat(folder.Get(), name.c_str(), kCreateFlags, permissions));
  if (!file.Valid()) {
    const int code = errno;
    return Fail(sys::SystemError("open", target, code));
  }
  return file;
}

Status writeEntry(const Archive& archive, const ArchiveEntry& entry, const Folder& folder,
                  const std::string& name, const std::string& target) {
  // The recorded permissions count only for a newly created file, as openat ignores the mode of an
  // existing one; that is why copyFile unlinks the old file first.
  auto file = createTarget(folder, name, target, entry.permissions);
  if (!file) return Fail(file.error());
  auto copied = archive.CopyTo(entry.index, file->Get());
  // Close runs in either case, but its error is kept only when the copy succeeded, so the first
  // failure is the one reported.
  if (const int code = file->Close(); code != 0 && copied) {
    copied = Fail(sys::SystemError("close", target, code));
  }
  // A partial file goes even when the caller keeps the destination. Otherwise a truncated
  // executable would look installed to the next run.
  if (!copied) ::unlinkat(folder.Get(), name.c_str(), 0);
  return copied;
}

Status copyEntries(const Archive& archive, const std::string& root) {
  for (std::uint64_t index = 0; index < archive.Size(); ++index) {
    const ArchiveEntry entry = archive.Entry(index);
    // Parent folders are made on the way to a file, with kFolderMode less the umask, so the modes
    // recorded in folder entries have no effect.
    if (entry.folder) continue;
    if (auto copied = copyFile(archive, entry, root); !copied) return copied;
  }
  return {};
}

}  // namespace

Status copyFile(const Archive& archive, const ArchiveEntry& entry, const std::string& dstPath) {
  const std::string root = cleanPath(dstPath);
  auto target = targetOf(entry.name, root);
  // Refused before any folder is opened or made, so a bad name leaves no trace.
  if (!target) return Fail(target.error());
  const std::filesystem::path relative = std::filesystem::path(*target).lexically_relative(root);
  auto folder = openParentBelow(root, relative);
  if (!folder) return Fail(folder.error());
  const std::string name = relative.filename().string();
  // An old file or an empty folder goes; whatever fails here shows when the file is created.
  if (::unlinkat(folder->Get(), name.c_str(), 0) != 0 && errno == EISDIR)
    ::unlinkat(folder->Get(), name.c_str(), AT_REMOVEDIR);
  return writeEntry(archive, entry, *folder, name, *target);
}

Status extractArchive(const std::string& zipFileName, const std::string& dstPath,
                      bool removeOnFailure) {
  auto archive = Archive::Open(zipFileName);
  // An archive that can't be opened returns here and leaves `dstPath` untouched, even with
  // `removeOnFailure`.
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
  // An older ".bak" makes way for the current executable. If only the ".bak" was there, it is
  // deleted and the rename skipped; should extraction then fail before writing the executable,
  // install() finds neither and makes a full installation.
  std::remove(bak.c_str());
  if (pathExists(exe) && ::rename(exe.c_str(), bak.c_str()) != 0) {
    const int code = errno;
    return Fail(Error::Wrap(sys::SystemError("rename", exe + " " + bak, code), "os.Rename"));
  }
  // `false` keeps the installed files on failure: those not reached yet are still the old ones.
  if (auto extracted = extractArchive(zipFileName, dstPath, false); !extracted) {
    return Fail(Error::Wrap(extracted.error(), "exe replace - file copy"));
  }
  return {};
}

void removeBakFiles(const std::string& path) {
  std::error_code error;
  std::vector<std::filesystem::directory_entry> entries;
  // The entries are collected first, because whether a directory iterator notices deletions made
  // during the walk is unspecified.
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(*it);
  }
  // A missing or unreadable folder ends here quietly.
  if (error) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // symlink_status doesn't follow links, so a link to a folder is not entered and the files
    // behind it stay. Real folders are entered but never deleted, even when their own name ends in
    // ".bak".
    if (entry.symlink_status(error).type() == std::filesystem::file_type::directory) {
      removeBakFiles(path + "/" + name);
    } else if (name.ends_with(".bak")) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

}  // namespace tellora::plugin::deploy
