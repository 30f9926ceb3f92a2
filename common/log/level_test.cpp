/*
 * Checks how levels, destinations and the configuration are read from and written to JSON, and
 * what they fall back to on unusable input. Most cases go through the library's own get and json
 * conversions, so they also cover that it finds the from_json and to_json overloads.
 */
#include "common/log/level.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/format/format.h"
#include "common/log/config.h"

namespace tellora::log {
namespace {

TEST(LevelTest, ReadingTrimsCapitalizesAndFallsBackToInfo) {
  // 50 is the order of kDebug, yet a number selects no level: its text has no quotes to match.
  struct Case {
    std::string json;
    LogLevel want;
  } cases[] = {
      {R"("OFF")", kOff},      {R"("fatal")", kFatal}, {R"("Error")", kError},
      {R"("warn")", kWarn},    {R"("debug")", kDebug}, {R"("trace")", kTrace},
      {R"(" debug")", kInfo},  {R"("debug ")", kInfo}, {"50", kInfo},
      {R"("verbose")", kInfo}, {"null", kInfo},        {R"(["TRACE"])", kInfo},
  };
  for (const auto& c : cases) {
    // Compares names because operator== looks at the order alone, which a default level shares
    // with kOff.
    EXPECT_EQ(nlohmann::json::parse(c.json).get<LogLevel>().name, c.want.name) << c.json;
  }
  EXPECT_EQ(ParseLevel(" \t\"trace\"\n").name, kTrace.name);
}

TEST(LevelTest, WritingGivesTheQuotedName) {
  // The quotes come from dump; had to_json kept those in `value`, they would appear escaped.
  EXPECT_EQ(nlohmann::json(kWarn).dump(), R"("WARN")");
  EXPECT_EQ(nlohmann::json(kOff).dump(), R"("OFF")");
  EXPECT_EQ(nlohmann::json(LogLevel{}).dump(), R"("INFO")");
  // The name of kDebug ends in a blank, so the single blank expected here shows that the padded
  // name is not what gets printed.
  EXPECT_EQ(fmt::Sprintf("%v %v", kDebug, kStdout), "DEBUG STDOUT");
}

TEST(LevelTest, DestinationsReadLikeLevelsAndFallBackToFile) {
  struct Case {
    std::string json;
    Destination want;
  } cases[] = {
      {R"("stdout")", kStdout}, {R"("StdErr")", kStderr}, {R"("DISCARD")", kDiscard},
      {R"("file")", kFile},     {R"(" stdout")", kFile},  {"2", kFile},
      {R"("syslog")", kFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nlohmann::json::parse(c.json).get<Destination>().value, c.want.value) << c.json;
  }
  EXPECT_EQ(nlohmann::json(kStderr).dump(), R"("STDERR")");
  // Order 9 lies beyond the 4 of kDiscard, so the text given with it is ignored.
  EXPECT_EQ(Effective(Destination{9, "\"ELSEWHERE\""}).value, kFile.value);
}

TEST(ConfigTest, ReadsEveryKey) {
  // All values differ, so two keys read into each other's fields would be noticed.
  const auto config = nlohmann::json::parse(R"({
    "name": "tray", "filename": "/var/log/tray.log", "maxsize": 3, "maxage": 4,
    "maxbackups": 6, "servicename": "Tray", "serviceversion": "1.2", "serviceowner": "ops",
    "commitid": "abc", "buildnumber": "77", "buildversion": "1.2.77", "environment": "prod",
    "filler": "?", "logLevel": "debug", "destination": "stderr", "format": "JSON",
    "RelativeCallDepth": 2})")
                          .get<Config>();
  EXPECT_EQ(config.Name, "tray");
  EXPECT_EQ(config.FileName, "/var/log/tray.log");
  EXPECT_EQ(config.MaxSize, 3);
  EXPECT_EQ(config.MaxAge, 4);
  EXPECT_EQ(config.MaxBackups, 6);
  EXPECT_EQ(config.ServiceName, "Tray");
  EXPECT_EQ(config.ServiceVersion, "1.2");
  EXPECT_EQ(config.ServiceOwner, "ops");
  EXPECT_EQ(config.CommitSHA, "abc");
  EXPECT_EQ(config.BuildNumber, "77");
  EXPECT_EQ(config.BuildVersion, "1.2.77");
  EXPECT_EQ(config.CurrentEnvironment, "prod");
  EXPECT_EQ(config.Filler, "?");
  EXPECT_EQ(config.LogLevel.name, kDebug.name);
  EXPECT_EQ(config.Destination.value, kStderr.value);
  EXPECT_EQ(config.LogFormat, "JSON");
  EXPECT_EQ(config.RelativeCallDepth, 2);

  const nlohmann::json written = config;
  EXPECT_EQ(written.at("logLevel"), "DEBUG");
  EXPECT_EQ(written.at("destination"), "STDERR");
  // Finds the commit again only if writing and reading agree on its key.
  EXPECT_EQ(written.get<Config>().CommitSHA, "abc");
}

TEST(ConfigTest, MistakesKeepTheDefaults) {
  // A value of the wrong type leaves its own field at the default and does not make the whole read
  // fail.
  const auto config =
      nlohmann::json::parse(R"({"maxsize": "big", "name": 5, "logLevel": 7})").get<Config>();
  EXPECT_EQ(config.MaxSize, 0);
  EXPECT_EQ(config.Name, "");
  EXPECT_EQ(config.LogLevel.name, kInfo.name);
  EXPECT_EQ(nlohmann::json::parse("[1]").get<Config>().Name, "");
}

}  // namespace
}  // namespace tellora::log
