// The whole run against a stand-in server on a port of the system's choosing: closed loop,
// open loop, answers good, bad and missing, and nothing listening.
#include "tools/loadgen/load_run.h"

#include <gtest/gtest.h>

#include <map>

#include "tools/loadgen/wire.h"
#include "tray/network/fake_plugin.h"

namespace tellora::tools::loadgen {
namespace {

using namespace std::chrono_literals;
using tray::network::fakes::Answer;
using tray::network::fakes::FakePlugin;

const std::string kGoodAnswer = Answer({{}, "endpoint-1", "auth"});

RunSettings ClosedLoop(const FakePlugin& plugin) {
  RunSettings settings;
  settings.port = static_cast<std::uint16_t>(std::stoi(plugin.Address().substr(10)));
  settings.trayUsers = {"ann", "bob", "cy"};
  settings.duration = 300ms;
  settings.timeout = 200ms;
  return settings;
}

void ExpectBalanced(const Tally& tally) {
  EXPECT_EQ(tally.sent, tally.answered + tally.malformed + tally.lost + tally.failed);
  EXPECT_EQ(tally.latencyMicros.size(), tally.answered);
}

TEST(LoadgenLoadRun, ClassifiesWhatTheServerDoes) {
  struct Case {
    const char* name;
    FakePlugin::AnswerFunc answer;
    bool allAnswered, allMalformed;
  } cases[] = {
      {"fixed good answer", [](std::size_t, const std::string&) { return kGoodAnswer; }, true,
       false},
      {"not gzip", [](std::size_t, const std::string&) { return std::string("{}"); }, false, true},
  };
  for (const Case& c : cases) {
    FakePlugin plugin(c.answer);
    Result<RunResult> run = RunLoad(ClosedLoop(plugin));
    ASSERT_TRUE(run.has_value()) << run.error().Text();
    const Tally& tally = run->tally;
    ExpectBalanced(tally);
    EXPECT_GE(tally.sent, 3u) << c.name;
    EXPECT_EQ(tally.answered, c.allAnswered ? tally.sent : 0) << c.name;
    EXPECT_EQ(tally.malformed, c.allMalformed ? tally.sent : 0) << c.name;
    EXPECT_EQ(tally.lost, 0u) << c.name;
    EXPECT_EQ(tally.failed, 0u) << c.name;
    EXPECT_EQ(c.allMalformed, !tally.firstMalformed.empty()) << c.name;
    ASSERT_TRUE(plugin.WaitForRequests(tally.sent));
    EXPECT_EQ(plugin.Requests().size(), tally.sent) << c.name;
  }
}

TEST(LoadgenLoadRun, ARequestWithoutAnswerIsLost) {
  FakePlugin plugin([](std::size_t index, const std::string&) -> std::optional<std::string> {
    if (index % 2 == 1) return std::nullopt;
    return kGoodAnswer;
  });
  Result<RunResult> run = RunLoad(ClosedLoop(plugin));
  ASSERT_TRUE(run.has_value()) << run.error().Text();
  const Tally& tally = run->tally;
  ExpectBalanced(tally);
  ASSERT_TRUE(plugin.WaitForRequests(tally.sent));
  const std::size_t received = plugin.Requests().size();
  EXPECT_EQ(received, tally.sent);
  EXPECT_EQ(tally.lost, received / 2);
  EXPECT_EQ(tally.answered, received - received / 2);
  EXPECT_EQ(tally.malformed + tally.failed, 0u);
}

// Each tray polls for its own user, or with fresh users for its user and the request's
// number; its requests, in order, are list requests with every third one a MessageRC batch
// numbered by tray and request.
TEST(LoadgenLoadRun, EachTraySendsItsSequenceOfRequests) {
  for (const bool fresh : {false, true}) {
    FakePlugin plugin([](std::size_t, const std::string&) { return kGoodAnswer; });
    RunSettings settings = ClosedLoop(plugin);
    settings.messageRcEvery = 3;
    settings.freshUserEachRequest = fresh;
    Result<RunResult> run = RunLoad(settings);
    ASSERT_TRUE(run.has_value()) << run.error().Text();
    ASSERT_TRUE(plugin.WaitForRequests(run->tally.sent));

    // Requests by tray, told apart by the tray's user at the start of the requested name.
    std::map<std::string, std::vector<std::string>> byTray;
    for (const std::string& request : plugin.Requests()) {
      const std::string command = request.substr(0, request.find('\n'));
      ASSERT_TRUE(command.starts_with(kListCommandPrefix)) << request;
      const std::string name = command.substr(kListCommandPrefix.size());
      byTray[fresh ? name.substr(0, name.find('-')) : name].push_back(request);
    }
    ASSERT_EQ(byTray.size(), settings.trayUsers.size()) << "fresh " << fresh;
    for (std::size_t tray = 0; tray < settings.trayUsers.size(); ++tray) {
      const std::string& trayUser = settings.trayUsers[tray];
      const std::vector<std::string>& requests = byTray[trayUser];
      ASSERT_GE(requests.size(), 3u) << trayUser;
      for (std::size_t k = 1; k <= requests.size(); ++k) {
        const std::string user = fresh ? trayUser + "-" + std::to_string(k) : trayUser;
        const std::string id = "loadgen-" + std::to_string(tray + 1) + "-" + std::to_string(k);
        const std::string expected = k % 3 == 0
                                         ? BuildRequest(user, {MessageRcEvent(id, user, "_READ_")})
                                         : BuildRequest(user, {});
        EXPECT_EQ(requests[k - 1], expected) << user << " request " << k << " fresh " << fresh;
      }
    }
  }
}

// A tray stops after its count of requests, in closed and in open loop, long before the
// run's duration would end it.
TEST(LoadgenLoadRun, EachTraySendsAtMostItsCount) {
  for (const std::optional<double> rate : {std::optional<double>(), std::optional<double>(50)}) {
    FakePlugin plugin([](std::size_t, const std::string&) { return kGoodAnswer; });
    RunSettings settings = ClosedLoop(plugin);
    settings.rateHz = rate;
    settings.duration = 10s;
    settings.requestsPerTray = 4;
    Result<RunResult> run = RunLoad(settings);
    ASSERT_TRUE(run.has_value()) << run.error().Text();
    EXPECT_EQ(run->tally.sent, 4 * settings.trayUsers.size()) << "rate " << rate.value_or(0);
    EXPECT_EQ(run->tally.answered, run->tally.sent);
    ExpectBalanced(run->tally);
    ASSERT_TRUE(plugin.WaitForRequests(run->tally.sent));
    EXPECT_EQ(plugin.Requests().size(), run->tally.sent);
  }
}

// Requests are due on a fixed schedule, the trays staggered over the period: at 20 Hz for
// 300 ms, tray 1 is due at 0, 50, ..., 250 ms and tray 2 at 25, 75, ..., 275 ms.
TEST(LoadgenLoadRun, OpenLoopSendsOnSchedule) {
  FakePlugin plugin([](std::size_t, const std::string&) { return kGoodAnswer; });
  RunSettings settings = ClosedLoop(plugin);
  settings.trayUsers = {"ann", "bob"};
  settings.rateHz = 20;
  Result<RunResult> run = RunLoad(settings);
  ASSERT_TRUE(run.has_value()) << run.error().Text();
  EXPECT_EQ(run->tally.sent, 12u);
  EXPECT_EQ(run->tally.answered, 12u);
  ExpectBalanced(run->tally);
}

TEST(LoadgenLoadRun, TraysBeyondTheSocketLimitWaitTheirTurn) {
  FakePlugin plugin([](std::size_t, const std::string&) { return kGoodAnswer; });
  RunSettings settings = ClosedLoop(plugin);
  settings.maxSockets = 1;
  Result<RunResult> run = RunLoad(settings);
  ASSERT_TRUE(run.has_value()) << run.error().Text();
  EXPECT_GE(run->delayedStarts, 2u);  // all three are due at once
  EXPECT_EQ(run->tally.answered, run->tally.sent);
  ExpectBalanced(run->tally);
}

// A UDP port nobody listens on: the system refuses each request at once.
TEST(LoadgenLoadRun, NothingListeningFailsEveryExchange) {
  RunSettings settings;
  settings.port = tray::network::fakes::UnusedLoopbackPort();
  settings.trayUsers = {"ann"};
  settings.rateHz = 20;
  settings.duration = 100ms;
  settings.timeout = 2s;
  Result<RunResult> run = RunLoad(settings);
  ASSERT_TRUE(run.has_value()) << run.error().Text();
  EXPECT_EQ(run->tally.sent, 2u);
  EXPECT_EQ(run->tally.failed, 2u);
  EXPECT_FALSE(run->tally.firstFailure.empty());
  ExpectBalanced(run->tally);
}

TEST(LoadgenLoadRun, RefusesSettingsThatCannotStart) {
  RunSettings noTrays;
  RunSettings badHost;
  badHost.trayUsers = {"ann"};
  badHost.host = "localhost";
  RunSettings badRate;
  badRate.trayUsers = {"ann"};
  badRate.rateHz = 0;
  for (const RunSettings& settings : {noTrays, badHost, badRate}) {
    EXPECT_FALSE(RunLoad(settings).has_value());
  }
}

}  // namespace
}  // namespace tellora::tools::loadgen
