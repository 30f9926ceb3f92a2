// Opening a log file without trusting what is found at its path.
//
// A log file is opened for appending: every write(2) lands at the file's end, so processes
// sharing the file (two copies of one program) never overwrite each other's entries. What
// is already at the path must be a regular file of the process's own user with no other
// name: a symbolic link is refused, never followed, and a FIFO or device is refused without
// waiting on it, so that nobody who could put something there gets the entries or stops the
// logger.
//
// Thread-safety: keeps no state; any thread may call it.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/error/error.h"
#include "common/system/unique_fd.h"

namespace tellora::log {

// Opens `path` for appending, creating it with exactly `new_file_mode` when nothing is
// there; an existing file keeps its mode. Errors name the path and why it was refused, e.g.
// "log file /x/app.log is a symbolic link", "log file /x/app.log belongs to user 1001, not
// to this process's user 0".
Result<sys::UniqueFd> OpenLogFile(const std::string& path, mode_t new_file_mode = 0600);

// Creates the missing folders of `path` (itself included), each with exactly `mode`.
Status MakeFolders(const std::string& path, mode_t mode);

// Creates the missing folders of the log file `path` with mode 0700 and opens the file as
// OpenLogFile does: whether a logger given this path will be able to write there. For a
// program that must say at its start why it has no file log.
Status PreparePrivateLogFile(const std::string& path);

}  // namespace tellora::log
