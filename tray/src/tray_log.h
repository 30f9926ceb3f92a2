// The tray's logger: its configuration, and the file it writes, which only the tray's own
// user can write (see log_location.h and common/log/log_file.h).
// Thread-safety: TrayLoggerConfig prepares files and writes to `complaints`: call it once,
// at the start; CurrentTrayLogFile reads the environment and may be called from any thread.
#pragma once

#include <ostream>
#include <string>

#include "common/error/error.h"
#include "common/log/config.h"

namespace tellora::tray::app {

// The log file of the tray run by this process's user: TrayLogFile over `homeFolder` (the
// account's home folder when empty, else HOME) and the environment's XDG_STATE_HOME.
Result<std::string> CurrentTrayLogFile(const std::string& homeFolder);

// The tray's logger configuration, writing to `logFile` once its folders and the file are
// ready. When `logFile` is an error or the file can't be used (someone else's file, a link,
// a FIFO, ...), the tray runs without a file log and says why on `complaints`.
log::Config TrayLoggerConfig(const Result<std::string>& logFile, std::ostream& complaints);

}  // namespace tellora::tray::app
