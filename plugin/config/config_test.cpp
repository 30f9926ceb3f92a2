#include "plugin/config/config.h"

#include <gtest/gtest.h>

#include "plugin/config/test_support.h"

namespace tellora::plugin::config {
namespace {

using ::tellora::testing::CapturingWriter;
using ::tellora::testing::TestLog;
using test_support::Logged;
using test_support::ScratchDir;

constexpr char kFullConfig[] = R"({
  "pluginPath": {"shutdown": "/s", "refreshConfig": "/r", "sendMessage": "/m",
                 "closeNotification": "/c"},
  "agentPath": {"data": "/agent"},
  "brokerPath": {"brokerErrorsPath": "/errors"},
  "logLevel": "TRACE",
  "maxLogFileSizeInMB": 10,
  "oldLogFileToKeep": 3,
  "EnableSecDescOnNamedPipe": true,
  "scheduler": {"enable": true, "interval": "@every 1h"},
  "telloraTray": {"WindowsDstPath": "C:\\w", "MacOSDstPath": "/Applications",
                  "LinuxDstPath": "/opt/l", "exeFileName": "tellora-tray",
                  "configFileName": "configuration.json", "zipFileName": "tray.zip",
                  "messageQueueExpirationTime": 8589934592, "messageQueueSize": 100,
                  "addToAutorun": true, "configSource": "{}", "helpDeskChat": true}
})";

Config FullConfig() {
  Config c;
  c.PluginPath = {"/s", "/r", "/m", "/c"};
  c.AgentPath = {"/agent"};
  c.BrokerPath = {"/errors"};
  c.LogLevel = log::kTrace;
  c.MaxLogFileSizeInMB = 10;
  c.OldLogFileToKeep = 3;
  c.EnableSecDescOnNamedPipe = true;
  c.Scheduler = {true, "@every 1h"};
  c.TelloraTray = {"C:\\w",    "/Applications", "/opt/l", "tellora-tray", "configuration.json",
                   "tray.zip", 8589934592,      100,      true,           "{}",
                   true};
  return c;
}

struct ReadCase {
  std::string name;
  std::string json;
  Config want;
};

class ReadConfig : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadConfig, DecodesTheFirstValue) {
  ScratchDir dir;
  auto writer = std::make_shared<CapturingWriter>();
  auto path = dir.Write("tellora_plugin_cfg.json", GetParam().json).string();
  auto config = readConfigFromJSON(path, TestLog::Make(writer), "txn-1");
  ASSERT_TRUE(config) << config.error().Text();
  EXPECT_EQ(*config, GetParam().want);
  EXPECT_EQ(config->LogLevel.name, GetParam().want.LogLevel.name);
  EXPECT_TRUE(Logged(*writer, "DEBUG",
                     "configuration has been read from JSON (" + path + ") successfully"));
}

Config With(void (*change)(Config&)) {
  Config c;
  change(c);
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadConfig,
    ::testing::Values(ReadCase{"EmptyObjectIsEmptyConfig", "{}", Config{}},
                      ReadCase{"EveryKey", kFullConfig, FullConfig()},
                      ReadCase{"TrailingTextIgnored",
                               std::string(kFullConfig) + "\n{\"logLevel\": \"OFF\"} junk",
                               FullConfig()},
                      ReadCase{"CapitalKeys", R"({"PLUGINPATH": {"SHUTDOWN": "/s"}})",
                               With([](Config& c) { c.PluginPath.Shutdown = "/s"; })},
                      ReadCase{"UnknownKeysIgnored",
                               R"({"future": [1, {"x": null}], "oldLogFileToKeep": 2})",
                               With([](Config& c) { c.OldLogFileToKeep = 2; })},
                      ReadCase{"LevelInSmallLetters", R"({"logLevel": "debug"})",
                               With([](Config& c) { c.LogLevel = log::kDebug; })},
                      ReadCase{"LevelAsNumberIsInfo", R"({"logLevel": 50})",
                               With([](Config& c) { c.LogLevel = log::kInfo; })},
                      ReadCase{"UnknownLevelIsInfo", R"({"logLevel": "loud"})",
                               With([](Config& c) { c.LogLevel = log::kInfo; })}),
    [](const ::testing::TestParamInfo<ReadCase>& test) { return test.param.name; });

TEST(ReadConfigFailure, LogsAndReturnsTheError) {
  struct Case {
    std::string name;
    std::string json;  // empty: no file
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wrong type", R"({"telloraTray": {"helpDeskChat": "yes"}})",
       "cannot decode string into field telloraTray.helpDeskChat of type boolean"},
      {"fraction for an integer", R"({"maxLogFileSizeInMB": 1.5})",
       "cannot decode number 1.5 into field maxLogFileSizeInMB of type integer"},
      {"not an object", R"(["pluginPath"])", "cannot decode array into value of type record"},
      {"malformed", R"({"pluginPath": )", "malformed JSON: "},
      {"empty file", "", "malformed JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto writer = std::make_shared<CapturingWriter>();
    auto path = dir.Write("cfg.json", c.json).string();
    auto config = readConfigFromJSON(path, TestLog::Make(writer), "txn-1");
    ASSERT_FALSE(config);
    EXPECT_TRUE(config.error().Text().starts_with(c.error)) << config.error().Text();
    EXPECT_TRUE(Logged(*writer, "ERROR",
                       "ReadingConfigFailed reading configuration from JSON (" + path +
                           ") failed: " + config.error().Text()))
        << writer->All();
  }
}

TEST(ReadConfigFailure, MissingFile) {
  ScratchDir dir;
  auto writer = std::make_shared<CapturingWriter>();
  auto path = (dir.path() / "absent.json").string();
  auto config = readConfigFromJSON(path, TestLog::Make(writer), "txn-1");
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().Text(), "open " + path + ": No such file or directory");
  EXPECT_TRUE(Logged(
      *writer, "ERROR",
      "ReadingConfigFailed reading configuration from JSON (" + path + ") failed: open " + path))
      << writer->All();
}

class LoadAndReload : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::shared_ptr<CapturingWriter> writer = std::make_shared<CapturingWriter>();
  log::LogPtr log = TestLog::Make(writer);
  sConfig holder;
};

TEST_F(LoadAndReload, LoadInstallsTheRecordAndRemembersThePath) {
  EXPECT_EQ(*holder.Get(), Config{});
  auto path = dir.Write("cfg.json", R"({"agentPath": {"data": "/a"}})").string();
  auto loaded = LoadConfig(path, log, "txn", holder);
  ASSERT_TRUE(loaded) << loaded.error().Text();
  EXPECT_EQ((*loaded)->AgentPath.Data, "/a");
  EXPECT_EQ(holder.Get(), *loaded);
  EXPECT_EQ(holder.SConfigPath(), path);
}

TEST_F(LoadAndReload, ReloadInstallsANewRecordWhileHoldersKeepTheOldOne) {
  auto path = dir.Write("cfg.json", R"({"agentPath": {"data": "/old"}})").string();
  ASSERT_TRUE(LoadConfig(path, log, "txn", holder));
  ConfigPtr held = holder.Get();

  dir.Write("cfg.json", R"({"agentPath": {"data": "/new"}})");
  auto reloaded = ReloadConfig(log, "txn", holder);
  ASSERT_TRUE(reloaded) << reloaded.error().Text();
  EXPECT_EQ(holder.Get()->AgentPath.Data, "/new");
  EXPECT_EQ(held->AgentPath.Data, "/old");
}

TEST_F(LoadAndReload, FailedReloadKeepsTheCurrentRecord) {
  auto path = dir.Write("cfg.json", R"({"agentPath": {"data": "/kept"}})").string();
  ASSERT_TRUE(LoadConfig(path, log, "txn", holder));
  ConfigPtr current = holder.Get();

  dir.Write("cfg.json", R"({"agentPath": )");
  EXPECT_FALSE(ReloadConfig(log, "txn", holder));
  EXPECT_EQ(holder.Get(), current);
  EXPECT_TRUE(Logged(*writer, "ERROR", "ReadingConfigFailed")) << writer->All();
}

TEST_F(LoadAndReload, FailedLoadInstallsNothing) {
  auto path = (dir.path() / "absent.json").string();
  EXPECT_FALSE(LoadConfig(path, log, "txn", holder));
  EXPECT_EQ(*holder.Get(), Config{});
}

}  // namespace
}  // namespace tellora::plugin::config
