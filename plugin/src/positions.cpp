/*
 * Reads the arguments by fixed index. Lists that are too short get a default log path or leave the
 * values untouched.
 */
#include "plugin/src/positions.h"

#include <filesystem>

namespace tellora::plugin {

std::string ChooseLogFile(const std::vector<std::string>& args,
                          const std::string& absoluteProgramDirectory) {
  if (args.size() >= 3) return args[2];
  return (std::filesystem::path(absoluteProgramDirectory) / "tellora_agent_plugin.log").string();
}

void TakePositions(const std::vector<std::string>& args, app::ProcessValues& values) {
  // All or nothing: args[5] is the highest index read below, so five entries copy nothing.
  if (args.size() < 6) return;
  values.LogFile = args[2];
  values.ConfigFile = args[1];
  values.PluginToAgentPipe = args[4];
  values.AgentToPluginPipe = args[3];
  values.LoggerPipe = args[5];
}

}  // namespace tellora::plugin
