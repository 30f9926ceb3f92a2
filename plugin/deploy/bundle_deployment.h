// What the tray's deployment does alike on every platform: the tray is an application bundle
// at the configured place with its configuration file inside, installed from the archive that
// lies beside the plugin's program, with a login item of the platform's kind. Launching is
// what differs; each platform's deployment derives from this and adds it.
// Thread-safety: as Deployment; the object keeps only values set at construction.
#pragma once

#include <string>

#include "plugin/config/config.h"
#include "plugin/deploy/autorun.h"
#include "plugin/deploy/deployment.h"

namespace tellora::plugin::deploy {

class BundleDeployment : public Deployment {
 public:
  // `holder` gives the configuration current at each call and must outlive the object;
  // `baseFolder` is the folder of the plugin's program; `loginItem` builds the platform's
  // login item.
  BundleDeployment(const config::sConfig& holder, std::string baseFolder, log::LogPtr logger,
                   AutostartInit loginItem);

  bool TrayConfigExists() override;
  Status CreateTrayConfig() override;
  Result<InstallResult> InstallTelloraTray() override;
  void AddToAutorun(log::Log& log) override;
  void RemoveFromAutorun(log::Log& log) override;
  Status UnInstallTelloraTray(log::Log& log) override;

 protected:
  config::ConfigPtr CurrentConfig() const { return holder_.Get(); }
  log::Log& Logger() const { return *logger_; }

 private:
  const config::sConfig& holder_;
  const std::string baseFolder_;
  const log::LogPtr logger_;
  const AutostartInit loginItem_;
};

}  // namespace tellora::plugin::deploy
