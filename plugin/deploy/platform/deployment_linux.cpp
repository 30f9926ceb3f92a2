// The deployment on a Linux desktop: the tray started in each active graphical session that
// systemd-logind knows (read again only when logind's session folder changed), with the
// session user's rights, display and language, and an XDG autostart entry as login item.
#include <filesystem>
#include <memory>

#include "plugin/deploy/bundle_deployment.h"
#include "plugin/deploy/os_config.h"
#include "plugin/deploy/platform/system_deployment.h"
#include "plugin/deploy/sessions/folder_watch.h"
#include "plugin/deploy/sessions/session_cache.h"
#include "plugin/deploy/sessions/session_displays.h"
#include "plugin/deploy/sessions/tray_start.h"
#include "plugin/deploy/sessions/user_locale.h"
#include "plugin/deploy/xdg/xdg_autostart.h"

namespace tellora::plugin::deploy {

namespace {

class LinuxDeployment final : public BundleDeployment {
 public:
  LinuxDeployment(const config::sConfig& holder, const std::string& programPath, log::LogPtr logger)
      : BundleDeployment(holder, baseFolder(programPath), std::move(logger), initXdgAutostartApp) {}

  std::vector<Error> StartTelloraTray() override {
    const OSConfig os = getOSConfig(CurrentConfig()->TelloraTray);
    const std::string exePath = (std::filesystem::path(os.DstPath) / os.ExeFilePath).string();
    return sessions::startTelloraTrayInSessions(sessions_.Sessions(), exePath, Logger(), started_);
  }

 private:
  // The session library is loaded only while the sessions are read again; what the login
  // manager does not record (the Wayland sockets, the user's language) is looked up then too.
  static sessions::SessionList ReadSessions() {
    auto source = sessions::systemSessionSource();
    sessions::SessionList found = sessions::graphicalSessions(*source, sessions::systemAccount);
    if (!found) return found;
    for (Result<sessions::UserSession>& session : *found) {
      if (!session) continue;
      sessions::findSessionDisplays(*session);
      session->locale = sessions::userLocale(*session);
    }
    return found;
  }

  sessions::StartedTrays started_;
  sessions::SessionCache sessions_{
      ReadSessions,
      [watch = std::make_shared<sessions::FolderWatch>(sessions::kLogindSessionFolder)] {
        return watch->ChangedSinceLastLook();
      }};
};

}  // namespace

std::unique_ptr<Deployment> SystemDeployment(const config::sConfig& holder,
                                             const std::string& programPath, log::LogPtr logger) {
  return std::make_unique<LinuxDeployment>(holder, programPath, std::move(logger));
}

}  // namespace tellora::plugin::deploy
