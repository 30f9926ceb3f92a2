#include "tray/src/tray_log.h"

#include <cstdlib>

#include "common/log/log_file.h"
#include "common/system/user.h"
#include "tray/src/log_location.h"

namespace tellora::tray::app {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The account database first, as for the resource folders: the tray may be started with
// another user's environment.
std::string CurrentHomeFolder() {
  if (Result<sys::UserAccount> user = sys::CurrentUser(); user && !user->Home.empty()) {
    return user->Home;
  }
  return Environment("HOME");
}

}  // namespace

Result<std::string> CurrentTrayLogFile(const std::string& homeFolder) {
  const std::string home = homeFolder.empty() ? CurrentHomeFolder() : homeFolder;
  if (home.empty()) return Fail("no home folder to keep the log in");
  return TrayLogFile(home, Environment("XDG_STATE_HOME"));
}

log::Config TrayLoggerConfig(const Result<std::string>& logFile, std::ostream& complaints) {
  log::Config config;
  config.ServiceName = "TELLORA_TRAY";
  config.MaxSize = 10;
  config.MaxBackups = 5;
  config.MaxAge = 0;
  config.LogLevel = log::kInfo;
  config.Destination = log::kFile;
  Status ready = logFile ? log::PreparePrivateLogFile(*logFile) : Status(Fail(logFile.error()));
  if (ready) {
    config.FileName = *logFile;
  } else {
    complaints << "tellora-tray: running without a log file: " << ready.error().Text() << "\n";
    config.Destination = log::kDiscard;
  }
  return config;
}

}  // namespace tellora::tray::app
