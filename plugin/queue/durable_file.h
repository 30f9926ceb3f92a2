// Whole-file reads and crash-safe whole-file writes (POSIX).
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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"

namespace tellora::plugin::queue {

// Gives a name for the temporary file of `target`; called again when the name is taken.
using TempNamer = std::function<std::string(const std::string& target)>;

// `target` + ".tmp-" + random hex digits.
std::string RandomTempName(const std::string& target);

// Removes the temporary files RandomTempName gave for `target` (a process killed in the
// middle of a write leaves its own behind); the names of those removed. Symbolic links are
// removed, never followed.
std::vector<std::string> RemoveLeftoverTempFiles(const std::string& target);

// Reads a regular file only: a symbolic link, a FIFO or a device is an error, never followed
// or waited on. Error texts name the operation, the file and the system's reason, e.g.
// "open telloraMq.json: No such file or directory".
Result<std::string> ReadWholeFile(const std::string& path);

// The file gets exactly `mode`, whatever the process umask.
Status WriteFileDurably(const std::string& target, std::string_view content, mode_t mode = 0644,
                        const TempNamer& tempName = RandomTempName);

}  // namespace tellora::plugin::queue
