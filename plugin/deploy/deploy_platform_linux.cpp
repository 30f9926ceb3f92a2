// The deployment operations that differ by platform, as a Linux desktop does them: the tray
// started in each active graphical session that systemd-logind knows, with the session
// user's rights, and an XDG autostart entry as login item.
#include <filesystem>

#include "plugin/app/process_values.h"
#include "plugin/config/config.h"
#include "plugin/deploy/autorun.h"
#include "plugin/deploy/deploy.h"
#include "plugin/deploy/os_config.h"
#include "plugin/deploy/sessions/tray_start.h"
#include "plugin/deploy/uninstall.h"
#include "plugin/deploy/xdg/xdg_autostart.h"

namespace tellora::plugin::deploy {

std::function<std::vector<Error>()> StartTelloraTray = [] {
  const OSConfig os = getOSConfig(config::SafeConfig.Get()->TelloraTray);
  const std::string exePath = (std::filesystem::path(os.DstPath) / os.ExeFilePath).string();
  auto source = sessions::systemSessionSource();
  return sessions::startTelloraTrayInSessions(*source, sessions::systemAccount, exePath,
                                              *log::Get());
};

std::function<void(log::Log&)> AddToAutorun = [](log::Log& logger) {
  addToAutorunWithLogAndFunc(logger, initXdgAutostartApp);
};

std::function<void(log::Log&)> RemoveFromAutorun = [](log::Log& logger) {
  removeFromAutorunWithLogAndFunc(logger, initXdgAutostartApp);
};

std::function<Status(log::Log&)> UnInstallTelloraTray = [](log::Log& logger) -> Status {
  return unInstallTelloraTray(*psProcessList(), *osProcessManager(), *config::SafeConfig.Get(),
                              logger, initXdgAutostartApp);
};

}  // namespace tellora::plugin::deploy
