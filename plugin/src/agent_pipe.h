// The socket on which the plugin hears the agent, and the report to the agent
// when it cannot be created.
#pragma once

#include "common/error/error.h"
#include "common/log/log.h"
#include "common/namedpipes/namedpipes.h"
#include "plugin/app/process_values.h"
#include "plugin/config/config.h"

namespace tellora::plugin {

// The exit status after the listening socket could not be created.
inline constexpr int kAgentPipeFailedStatus = 2;

// Listens on the agent-to-plugin socket. When that fails, tells the agent (broker path
// "/errors") and returns the creation error; the caller ends the process abnormally.
Result<namedpipes::Listener> ConnectAgentToPluginPipe(const config::Config& config,
                                                      const app::ProcessValues& values,
                                                      log::Log& logger);

}  // namespace tellora::plugin
