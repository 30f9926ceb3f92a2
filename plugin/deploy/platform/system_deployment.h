// The deployment of the platform this program is built for.
#pragma once

#include <memory>
#include <string>

#include "common/log/log.h"
#include "plugin/config/config.h"
#include "plugin/deploy/deployment.h"

namespace tellora::plugin::deploy {

// `holder` gives the configuration current at each operation and must outlive the result;
// `programPath` is the plugin's own program (the tray's archive lies beside it); `logger` is
// where the operations that are not handed a logger write.
std::unique_ptr<Deployment> SystemDeployment(const config::sConfig& holder,
                                             const std::string& programPath, log::LogPtr logger);

}  // namespace tellora::plugin::deploy
