// Reading a whole resource file into memory. The file is closed on every path.
// Stateless; safe from any thread.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::tray::resources {

// The file's bytes. Errors read "open <path>: <reason>" or "read <path>: <reason>".
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace tellora::tray::resources
