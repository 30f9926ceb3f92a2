// Starting programs for the menu commands: no shell, standard input and output on
// /dev/null, the program looked up in the executable search path when its name has no "/".
// The child starts with no blocked signals and default dispositions, whatever the tray did
// with its own.
// Thread-safety: any thread may call these.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::tray::commands {

// Starts `program` with `args` and returns at once; a thread of its own waits for the
// child, so no finished child stays behind as a zombie.
Result<pid_t> startDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace tellora::tray::commands
