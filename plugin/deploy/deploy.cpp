/*
 * Gives the three operations that are alike on both platforms their default functions, which look
 * up the process list and manager at each call, not at program start.
 */
#include "plugin/deploy/deploy.h"

#include "plugin/app/process_values.h"
#include "plugin/deploy/config_writer.h"
#include "plugin/deploy/install.h"

namespace tellora::plugin::deploy {

std::function<bool()> TrayConfigExists = [] { return trayConfigExists(); };

std::function<Status()> CreateTrayConfig = [] { return createTrayConfig(); };

std::function<Result<InstallResult>()> InstallTelloraTray = [] {
  return installTelloraTray(*psProcessList(), *osProcessManager());
};

}  // namespace tellora::plugin::deploy
