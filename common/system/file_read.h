// Reading whole files, always up to a bound. Error texts name the operation, the file and the
// system's reason, e.g. "open telloraMq.json: No such file or directory". Descriptors are
// closed on every path. Stateless; safe from any thread.
//
// A file's size at the open says nothing about what a read will give: someone who can write
// the file may grow it (a sparse truncate to a terabyte costs nothing) between the check and
// the read, and a pipe has no size at all. So every read stops after its bound plus one byte
// and refuses the file then, whatever the size was.
#pragma once

#include <cstddef>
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

// The bound of files only root or the program itself writes (configuration, resources): a
// guard against a mistake, such as a device at the path, not against an attack. A reader of a
// file somebody else can write gives the bound its own format calls for.
inline constexpr std::size_t kOwnFileMaxBytes = std::size_t{64} << 20;

struct ReadOptions {
  FileKind kind = FileKind::kAny;
  std::size_t maxBytes = kOwnFileMaxBytes;  // more is "read <path>: larger than N bytes"
};

// Opens `path` for reading (close-on-exec). With kRegular a symbolic link at `path` is refused
// and a FIFO opened without waiting; checking what was opened is the caller's (ReadToEnd
// reads anything). Errors read "open <path>: <reason>".
Result<UniqueFd> OpenForReading(const std::string& path, FileKind kind = FileKind::kAny);

// What `file` still gives, up to its end, at most `maxBytes`: more is refused after reading one
// byte beyond. Errors read "read <path>: <reason>".
Result<std::string> ReadToEnd(const UniqueFd& file, const std::string& path, std::size_t maxBytes);

// The whole file at `path`; with kRegular anything else is "read <path>: not a regular file".
Result<std::string> ReadWholeFile(const std::string& path, const ReadOptions& options = {});

}  // namespace tellora::sys
