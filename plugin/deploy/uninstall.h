// Removing the tray when the agent uninstalls the plugin: its processes are
// ended, its login item removed and its "Contents" folder deleted; the empty
// bundle folder stays.
// Thread-safety: meant to run once, from the task serving the shutdown request.
#pragma once

#include <functional>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"
#include "plugin/deploy/autorun.h"
#include "plugin/deploy/process.h"

namespace tellora::plugin::deploy {

// Waits the second that killed processes get to let go of their files.
void settleAfterKill();

// Removes the tray of `cfg`. An error only when the process table can't be
// read, and then nothing is removed; deleting the folder is best effort.
// `initFunc` builds the login item and `settle` waits before the deletion.
Status unInstallTelloraTray(processList& p, processManager& m, const config::Config& cfg,
                            log::Log& log, const AutostartInit& initFunc = initAutostartApp,
                            const std::function<void()>& settle = settleAfterKill);

}  // namespace tellora::plugin::deploy
