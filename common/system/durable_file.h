// Crash-safe whole-file writes (POSIX), and the stamps that tell our own write from someone
// else's.
//
// WriteFileDurably never changes the target in place: it creates a new temporary file beside
// it (exclusively, without following a symbolic link planted at that name), writes and syncs
// it, renames it over the target and syncs the folder. A reader, or the next start after a
// crash, finds either the old content or the new, never a mix. On failure the temporary file
// is removed and the target is left as it was.
// Thread-safety: safe to call from several threads; writers of one target must be serialised
// by the caller (the last rename wins).
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::sys {

// Tells one version of a file from another without reading it. A path whose stamp is still
// the one of our last write holds what we wrote: every durable write makes a new inode, so a
// file removed, replaced or rewritten in place by someone else shows another stamp.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

// The stamp of what `path` names now (a symbolic link itself, never followed); nullopt when
// nothing can be seen there. One lstat.
std::optional<FileStamp> StampOf(const std::string& path);

// Gives a name for the temporary file of `target`; called again when the name is taken.
using TempNamer = std::function<std::string(const std::string& target)>;

// `target` + ".tmp-" + random hex digits.
std::string RandomTempName(const std::string& target);

// Removes the temporary files RandomTempName gave for `target` (a process killed in the
// middle of a write leaves its own behind); the names of those removed. Symbolic links are
// removed, never followed.
std::vector<std::string> RemoveLeftoverTempFiles(const std::string& target);

// The file gets exactly `mode`, whatever the process umask. Returns the stamp of the file it
// put in place.
Result<FileStamp> WriteFileDurably(const std::string& target, std::string_view content,
                                   mode_t mode = 0644, const TempNamer& tempName = RandomTempName);

}  // namespace tellora::sys
