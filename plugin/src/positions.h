// What the plugin takes from its command-line positions:
//   0 program path, 1 configuration file, 2 log file,
//   3 agent-to-plugin socket, 4 plugin-to-agent socket, 5 logger socket.
#pragma once

#include <string>
#include <vector>

#include "plugin/app/process_values.h"

namespace tellora::plugin {

// The log file: position 2 when there are at least three positions, else
// "tellora_agent_plugin.log" in the (absolute) program directory.
std::string ChooseLogFile(const std::vector<std::string>& args,
                          const std::string& absoluteProgramDirectory);

// With all six positions, copies the paths and socket names into `values`;
// with fewer, `values` keeps what it had.
void TakePositions(const std::vector<std::string>& args, app::ProcessValues& values);

}  // namespace tellora::plugin
