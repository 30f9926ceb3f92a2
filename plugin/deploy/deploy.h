// The tray deployment operations the plugin calls, each a replaceable
// function value so that tests (and the platform wiring in main) can put
// their own in place. Replace them before any task starts; afterwards they
// are only read.
#pragma once

#include <functional>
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

// Whether the tray's configuration file exists.
extern std::function<bool()> TrayConfigExists;
// Writes (or removes) the tray's configuration file from the plugin configuration.
extern std::function<Status()> CreateTrayConfig;
// Installs or updates the tray from its archive.
extern std::function<Result<InstallResult>()> InstallTelloraTray;
// Launches the tray for every logged-in user; one error per user it failed for.
extern std::function<std::vector<Error>()> StartTelloraTray;
// Registers / unregisters the tray to start at every login.
extern std::function<void(log::Log&)> AddToAutorun;
extern std::function<void(log::Log&)> RemoveFromAutorun;
// Stops the tray, removes it from start at login and deletes it.
extern std::function<Status(log::Log&)> UnInstallTelloraTray;

}  // namespace tellora::plugin::deploy
