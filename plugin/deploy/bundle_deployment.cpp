/*
 * Ties the shared deployment functions to one object. Each operation asks CurrentConfig() anew, so
 * a changed configuration takes effect at the next call. The process list and manager are likewise
 * fetched per call where they are needed. Methods given a log write to it, the others to the
 * object's own.
 */
#include "plugin/deploy/bundle_deployment.h"

#include "plugin/deploy/config_writer.h"
#include "plugin/deploy/install.h"
#include "plugin/deploy/process.h"
#include "plugin/deploy/uninstall.h"

namespace tellora::plugin::deploy {

BundleDeployment::BundleDeployment(const config::sConfig& holder, std::string baseFolder,
                                   log::LogPtr logger, AutostartInit loginItem)
    : holder_(holder),
      baseFolder_(std::move(baseFolder)),
      logger_(std::move(logger)),
      loginItem_(std::move(loginItem)) {}

bool BundleDeployment::TrayConfigExists() { return trayConfigExists(*CurrentConfig()); }

Status BundleDeployment::CreateTrayConfig() { return createTrayConfig(*CurrentConfig(), *logger_); }

Result<InstallResult> BundleDeployment::InstallTelloraTray() {
  // Held in a local so that the installation and its autostart callback work from the same
  // configuration even if the holder's changes meanwhile. The callback refers to this local and
  // must not run after the method returns.
  const config::ConfigPtr cfg = CurrentConfig();
  return installTelloraTray(Installation{
      .cfg = *cfg,
      .baseFolder = baseFolder_,
      .processes = *psProcessList(),
      .manager = *osProcessManager(),
      .log = *logger_,
      .addToAutorun = [&](log::Log& log) { addToAutorunWithLogAndFunc(*cfg, log, loginItem_); },
  });
}

void BundleDeployment::AddToAutorun(log::Log& log) {
  addToAutorunWithLogAndFunc(*CurrentConfig(), log, loginItem_);
}

void BundleDeployment::RemoveFromAutorun(log::Log& log) {
  removeFromAutorunWithLogAndFunc(*CurrentConfig(), log, loginItem_);
}

Status BundleDeployment::UnInstallTelloraTray(log::Log& log) {
  return unInstallTelloraTray(*psProcessList(), *osProcessManager(), *CurrentConfig(), log,
                              loginItem_);
}

}  // namespace tellora::plugin::deploy
