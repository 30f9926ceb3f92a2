// Reading whole files. Error texts name the operation, the file and the system's reason, e.g.
// "open telloraMq.json: No such file or directory". Descriptors are closed on every path.
// Stateless; safe from any thread.
#pragma once

#include <string>

#include "common/error/error.h"
#include "common/system/unique_fd.h"

namespace tellora::sys {

// What a reader accepts at a path.
enum class FileKind {
  kAny,      // whatever the path names, symbolic links followed: configuration, resources
  kRegular,  // a regular file itself: a symbolic link is refused, never followed, and a FIFO
             // or device is refused unread, never waited on (files others may plant)
};

// Opens `path` for reading (close-on-exec). Errors read "open <path>: <reason>".
Result<UniqueFd> OpenForReading(const std::string& path);

// Everything `file` still gives, up to its end. Errors read "read <path>: <reason>".
Result<std::string> ReadToEnd(const UniqueFd& file, const std::string& path);

// The whole file at `path`; with kRegular anything else is "read <path>: not a regular file".
Result<std::string> ReadWholeFile(const std::string& path, FileKind kind = FileKind::kAny);

}  // namespace tellora::sys
