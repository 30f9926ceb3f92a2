#include "plugin/deploy/deploy.h"

#include "plugin/app/process_values.h"
#include "plugin/config/config.h"
#include "plugin/deploy/autorun.h"
#include "plugin/deploy/config_writer.h"
#include "plugin/deploy/install.h"
#include "plugin/deploy/launch.h"
#include "plugin/deploy/uninstall.h"

namespace tellora::plugin::deploy {

std::function<bool()> TrayConfigExists = [] { return trayConfigExists(); };

std::function<Status()> CreateTrayConfig = [] { return createTrayConfig(); };

std::function<Result<InstallResult>()> InstallTelloraTray = [] {
  return installTelloraTray(*psProcessList(), *osProcessManager());
};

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
                              logger);
};

}  // namespace tellora::plugin::deploy
