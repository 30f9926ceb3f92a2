// The plugin's main action: wires the process together and serves the agent
// until the process is told to stop.
#pragma once

#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"

namespace tellora::plugin {

// `args` is the process's whole argument list. Returns the exit status the
// process ends with, or the error of a start-up step that ends the process
// normally (the logger socket could not be reached).
Result<int> ExecuteMain(const std::vector<std::string>& args, const log::LogPtr& logger);

}  // namespace tellora::plugin
