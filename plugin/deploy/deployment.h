// The tray's deployment on this computer: its configuration file, its installation from the
// archive, launching it for the logged-in users, its login item and its removal. The program
// builds one (platform/system_deployment.h) where it is wired and hands it to the request
// server, the agent-bound client, the periodic tray check and the shutdown listener; tests
// hand in their own.
//
// Every operation reads the plugin configuration current at the call, so a reload takes
// effect at the next one.
// Thread-safety: StartTelloraTray may run on any number of threads at once (the periodic
// check launches each run on a thread of its own); the other operations are called from one
// task at a time.
#pragma once

#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"

namespace tellora::plugin::deploy {

enum class InstallResult {
  kCurrent = 0,    // the installed tray is current: nothing changed
  kUpdated = 1,    // files were replaced by a newer version
  kInstalled = 2,  // a full installation was made
  kFailed = 3,     // comes with an error
};

class Deployment {
 public:
  virtual ~Deployment() = default;

  // Whether the tray's configuration file exists.
  virtual bool TrayConfigExists() = 0;
  // Writes (or removes) the tray's configuration file from the plugin configuration.
  virtual Status CreateTrayConfig() = 0;
  // Installs or updates the tray from its archive.
  virtual Result<InstallResult> InstallTelloraTray() = 0;
  // Launches the tray for every logged-in user; one error per user it failed for.
  virtual std::vector<Error> StartTelloraTray() = 0;
  // Registers / unregisters the tray to start at every login; failures are logged to `log`.
  virtual void AddToAutorun(log::Log& log) = 0;
  virtual void RemoveFromAutorun(log::Log& log) = 0;
  // Stops the tray, removes it from start at login and deletes it.
  virtual Status UnInstallTelloraTray(log::Log& log) = 0;
};

}  // namespace tellora::plugin::deploy
