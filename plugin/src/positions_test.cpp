/*
 * Runs the position rules on literal argument lists: the log path with one, two, three and six
 * entries, then the copy into process values with six and with five.
 */
#include "plugin/src/positions.h"

#include <gtest/gtest.h>

namespace tellora::plugin {
namespace {

TEST(Positions, LogFileComesFromPositionTwoOrBesideTheProgram) {
  struct Case {
    std::vector<std::string> args;
    std::string logFile;
  };
  // The cases sit around the threshold of three: two entries still give the default beside the
  // program, three are enough.
  const Case cases[] = {
      {{"/opt/p/plugin"}, "/opt/p/tellora_agent_plugin.log"},
      {{"/opt/p/plugin", "cfg.json"}, "/opt/p/tellora_agent_plugin.log"},
      {{"/opt/p/plugin", "cfg.json", "log/p.log"}, "log/p.log"},
      {{"/opt/p/plugin", "cfg.json", "log/p.log", "a", "b", "c"}, "log/p.log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseLogFile(c.args, "/opt/p"), c.logFile) << c.args.size() << " positions";
  }
}

TEST(Positions, AllSixPositionsReplaceTheNamesFewerKeepTheDefaults) {
  app::ProcessValues values;
  // Each argument has its own text, so swapping the two pipe positions would fail the checks
  // below.
  TakePositions({"prog", "cfg.json", "p.log", "a2p", "p2a", "logger"}, values);
  EXPECT_EQ(values.ConfigFile, "cfg.json");
  EXPECT_EQ(values.LogFile, "p.log");
  EXPECT_EQ(values.AgentToPluginPipe, "a2p");
  EXPECT_EQ(values.PluginToAgentPipe, "p2a");
  EXPECT_EQ(values.LoggerPipe, "logger");

  app::ProcessValues defaults;
  // One short of six: even the configuration and log file given here are ignored.
  TakePositions({"prog", "cfg.json", "p.log", "a2p", "p2a"}, defaults);
  EXPECT_EQ(defaults.ConfigFile, "../tellora_plugin_cfg.json");
  EXPECT_EQ(defaults.LogFile, "tellora_plugin.log");
  EXPECT_EQ(defaults.AgentToPluginPipe, R"(\\.\pipe\CoreToTellora)");
  EXPECT_EQ(defaults.PluginToAgentPipe, R"(\\.\pipe\TelloraToCore)");
  EXPECT_EQ(defaults.LoggerPipe, R"(\\.\pipe\logger)");
}

}  // namespace
}  // namespace tellora::plugin
