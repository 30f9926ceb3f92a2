// Starting the tray in the session of every logged-in user, through
// "launchctl asuser UID open BUNDLE". Opening a tray that already runs only
// brings it to the front, so starting again is harmless.
// Thread-safety: runs share nothing; any number may run at once.
#pragma once

#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"
#include "plugin/deploy/command.h"
#include "plugin/deploy/users.h"

namespace tellora::plugin::deploy {

// Starts the tray of `cfg` for each logged-in user in turn and gives one error
// per failure: the users can't be listed, a user can't be looked up, or
// launchctl can't be run or fails. A failing user does not stop the others.
std::vector<Error> startTelloraTray(const CommandRunner& runner, userAccounts& users,
                                    const config::Config& cfg, log::Log& log);

// The application bundle: the folder that holds `dstPath`, its "Contents" folder.
std::string bundleFolder(const std::string& dstPath);

}  // namespace tellora::plugin::deploy
