/*
 * Decides from the configuration whether the tray's login item is written or deleted, and leaves
 * the file work to the autostartApp that the caller's factory builds. The variants without a path
 * look up the tray's place with getOSConfig and hand it to the ones that hold the rules. A failure
 * ends as an error in the log, so the caller doesn't learn of it.
 */
#include "plugin/deploy/autorun.h"

#include "plugin/app/process_values.h"
#include "plugin/deploy/os_config.h"

namespace tellora::plugin::deploy {

void addToAutorunWithFunc(const config::Config& cfg, const std::string& dstPath,
                          const std::string& exeFileName, log::Log& log,
                          const AutostartInit& initFunc) {
  if (!cfg.TelloraTray.AddToAutorun || cfg.TelloraTray.ConfigSource.empty()) return;
  std::unique_ptr<autostartApp> app = initFunc(dstPath, exeFileName);
  // So a changed installation path reaches the item only after the old one has been removed.
  if (app->IsEnabled()) return;  // an existing login item is left as it is
  if (Status enabled = app->Enable(); !enabled) {
    log.Error(app::TransactionID(), "addToAutorun", "%s", enabled.error().Text());
  }
}

void removeFromAutorunWithFunc(const config::Config& cfg, const std::string& dstPath,
                               const std::string& exeFileName, log::Log& log,
                               const AutostartInit& initFunc) {
  // ConfigSource isn't asked here, unlike when adding: an item written earlier can still be
  // removed after the source has been emptied. With AddToAutorun off, an existing item stays.
  if (!cfg.TelloraTray.AddToAutorun) return;
  std::unique_ptr<autostartApp> app = initFunc(dstPath, exeFileName);
  if (!app->IsEnabled()) return;
  if (Status disabled = app->Disable(); !disabled) {
    log.Error(app::TransactionID(), "removeFromAutorun", "%s", disabled.error().Text());
  }
}

void addToAutorunWithLogAndFunc(const config::Config& cfg, log::Log& log,
                                const AutostartInit& initFunc) {
  const OSConfig os = getOSConfig(cfg.TelloraTray);
  // ExeFilePath is passed as the name below DstPath, for example "MacOS/TelloraTray" below
  // "/Apps/T.app/Contents".
  addToAutorunWithFunc(cfg, os.DstPath, os.ExeFilePath, log, initFunc);
}

void removeFromAutorunWithLogAndFunc(const config::Config& cfg, log::Log& log,
                                     const AutostartInit& initFunc) {
  const OSConfig os = getOSConfig(cfg.TelloraTray);
  removeFromAutorunWithFunc(cfg, os.DstPath, os.ExeFilePath, log, initFunc);
}

}  // namespace tellora::plugin::deploy
