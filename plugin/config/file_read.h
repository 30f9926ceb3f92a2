// Reading a whole small file, with the opening and the reading as separate
// steps so callers can tell a missing file from an unreadable one. The file is
// closed on every path. Stateless; safe from any thread.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/error/error.h"

namespace tellora::plugin::config {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// Errors read "open <path>: <reason>".
Result<FilePtr> OpenForReading(const std::string& path);

// Errors read "read <path>: <reason>".
Result<std::string> ReadToEnd(std::FILE* file, const std::string& path);

}  // namespace tellora::plugin::config
