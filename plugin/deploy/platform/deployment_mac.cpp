// The deployment on macOS: the tray opened in each login window's session through launchctl,
// and a LaunchAgent as login item.
#include "plugin/deploy/bundle_deployment.h"
#include "plugin/deploy/launch.h"
#include "plugin/deploy/os_config.h"
#include "plugin/deploy/platform/system_deployment.h"

namespace tellora::plugin::deploy {

namespace {

class MacDeployment final : public BundleDeployment {
 public:
  MacDeployment(const config::sConfig& holder, const std::string& programPath, log::LogPtr logger)
      : BundleDeployment(holder, baseFolder(programPath), std::move(logger), initAutostartApp) {}

  std::vector<Error> StartTelloraTray() override {
    return startTelloraTray(CommandRunner{}, *systemUserAccounts(), *CurrentConfig(), Logger());
  }
};

}  // namespace

std::unique_ptr<Deployment> SystemDeployment(const config::sConfig& holder,
                                             const std::string& programPath, log::LogPtr logger) {
  return std::make_unique<MacDeployment>(holder, programPath, std::move(logger));
}

}  // namespace tellora::plugin::deploy
