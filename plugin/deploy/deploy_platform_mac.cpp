// The deployment operations that differ by platform, as macOS does them: the tray opened
// in each login window's session through launchctl, and a LaunchAgent as login item.
#include "plugin/app/process_values.h"
#include "plugin/config/config.h"
#include "plugin/deploy/autorun.h"
#include "plugin/deploy/deploy.h"
#include "plugin/deploy/launch.h"
#include "plugin/deploy/uninstall.h"

namespace tellora::plugin::deploy {

std::function<std::vector<Error>()> StartTelloraTray = [] {
  return startTelloraTray(CommandRunner{}, *systemUserAccounts(), *config::SafeConfig.Get(),
                          *log::Get());
};

std::function<void(log::Log&)> AddToAutorun = [](log::Log& logger) {
  addToAutorunWithLogAndFunc(logger, initAutostartApp);
};

std::function<void(log::Log&)> RemoveFromAutorun = [](log::Log& logger) {
  removeFromAutorunWithLogAndFunc(logger, initAutostartApp);
};

std::function<Status(log::Log&)> UnInstallTelloraTray = [](log::Log& logger) -> Status {
  return unInstallTelloraTray(*psProcessList(), *osProcessManager(), *config::SafeConfig.Get(),
                              logger, initAutostartApp);
};

}  // namespace tellora::plugin::deploy
