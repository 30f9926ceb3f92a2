// Where the running program's file is: the folder its optional modules and resources lie
// beside, and what a restart runs again. One file per platform.
// Thread-safety: any thread may call it.
#pragma once

#include <optional>
#include <string>

namespace tellora::sys {

// The absolute path of the running program's file; nullopt when the system can't tell.
std::optional<std::string> ExecutablePath();

}  // namespace tellora::sys
