/*
 * Runs SetupOsArgs over a table of argument lists and index pairs and compares the three stored
 * paths with the expected ones. Each row gets its own ServiceInit, so no path carries over from
 * another row and the process-wide instance stays untouched.
 */
#include "common/clar/service_init.h"

#include <gtest/gtest.h>

namespace tellora::clar {
namespace {

struct Case {
  std::string name;
  std::vector<std::string> args;
  int configIndex;
  int logIndex;
  std::string config;
  std::string log;
  std::string executable;

  // Found by argument-dependent lookup, so GoogleTest prints the row's name instead of the
  // struct's raw bytes.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class SetupOsArgs : public testing::TestWithParam<Case> {};

TEST_P(SetupOsArgs, TakesNonEmptyPositionsAndKeepsDefaultsOtherwise) {
  const Case& c = GetParam();
  ServiceInit init;
  init.SetupOsArgs("../tellora_plugin_cfg.json", "tellora_plugin.log", c.args, c.configIndex,
                   c.logIndex);
  EXPECT_EQ(init.GetConfigPath(), c.config);
  EXPECT_EQ(init.GetLogFilePath(), c.log);
  EXPECT_EQ(init.GetExecutablePath(), c.executable);
}

// "OtherIndexes" takes args[3], "c", as config and args[1], "a", as log, so the two positions may
// come in either order. "NoArguments" expects an empty directory because nothing is stored without
// args[0]. The names become test names, so they must be unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Positions, SetupOsArgs,
    testing::Values(
        Case{"OnlyTheProgram",
             {"/opt/tellora/bin/tellora-plugin"},
             1,
             2,
             "../tellora_plugin_cfg.json",
             "tellora_plugin.log",
             "/opt/tellora/bin"},
        Case{"BothPositions",
             {"./bin/tellora-plugin", "cfg.json", "out.log"},
             1,
             2,
             "cfg.json",
             "out.log",
             "bin"},
        Case{"EmptyConfigPosition",
             {"tellora-plugin", "", "out.log"},
             1,
             2,
             "../tellora_plugin_cfg.json",
             "out.log",
             "."},
        Case{"OtherIndexes", {"/tellora-plugin", "a", "b", "c"}, 3, 1, "c", "a", "/"},
        Case{"IndexesOutside",
             {"dir//tellora-plugin", "a"},
             -1,
             5,
             "../tellora_plugin_cfg.json",
             "tellora_plugin.log",
             "dir"},
        Case{"NoArguments", {}, 1, 2, "../tellora_plugin_cfg.json", "tellora_plugin.log", ""}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace tellora::clar
