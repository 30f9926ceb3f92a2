/*
 * Runs udpSend against fake plugins and checks three things: the result, the requests that reached
 * the plugin and what was logged. Most tests walk a table of cases. The owner of the plugin's
 * socket comes either from the system's own lookup or from a scripted list of uids, which lets a
 * test change the owner between the check before sending and the one after the answer. The tests
 * for unzipData and IsTimeout need no plugin.
 */
#include "tray/network/udp_send.h"

#include <gtest/gtest.h>

#include "common/gzip/gzip.h"
#include "common/testing/testing.h"
#include "tray/network/fake_plugin.h"

namespace tellora::tray::network {
namespace {

using namespace std::chrono_literals;
using fakes::Answer;
using fakes::FakePlugin;
using model::UIEvent;
using model::UIMessage;

// The "no answer" case sits through this wait in full, so it is kept short; the other cases that
// use it finish as soon as their answer or error is there.
constexpr auto kShortWait = 200ms;

// The id is the one thing that differs between two such events, so a request that mixed up or
// repeated them would not match.
UIEvent ReplyCode(const std::string& id) {
  UIEvent event;
  event.Name = "MessageRC";
  event.Parameters = model::TextMap{{"MessageId", id}, {"RC", "ok"}, {"UserName", "a"}};
  return event;
}

TEST(UnzipDataTest, GivesTheContentOrAnError) {
  EXPECT_EQ(unzipData(gzip::Zip("{\"Events\":null}").value()).value(), "{\"Events\":null}");
  // Zipped empty content is still a stream with a header and gives an empty string, whereas empty
  // input, in the list below, is no stream and must fail.
  EXPECT_EQ(unzipData(gzip::Zip("").value()).value(), "");
  for (std::string_view bad : {std::string_view(""), std::string_view("{\"Events\":null}")}) {
    EXPECT_FALSE(unzipData(bad).has_value()) << bad;
  }
  // A gzip stream ends with a checksum and a length of four bytes each. Cutting four bytes leaves
  // the compressed data whole, so the error has to come from noticing the incomplete trailer.
  const std::string zipped = gzip::Zip("some content").value();
  EXPECT_FALSE(unzipData(zipped.substr(0, zipped.size() - 4)).has_value()) << "truncated";
}

TEST(UdpSendTest, SendsCommandAndEventsAndGivesTheAnswer) {
  UIEvent message;
  message.Name = "message";
  message.Date = 7;
  message.IsNew = true;
  const UIMessage reply{{message}, "ep", "auth"};
  FakePlugin plugin([&](std::size_t, const std::string&) { return Answer(reply); });
  const std::vector<UIEvent> two{ReplyCode("1"), ReplyCode("2")};
  // The full request is compared, including the newline after the command and the "[]" that stands
  // for no events.
  struct Case {
    std::vector<UIEvent> events;
    std::string request;
  } cases[] = {
      {{}, "/eventList/alice\n[]"},
      {two, "/eventList/alice\n" + model::EncodeUIEvents(two)},
  };
  testing::TestLog log;
  const PluginOwnerCheck ownPlugin = fakes::SystemCheck();
  for (const Case& c : cases) {
    Result<UIMessage> answer =
        udpSend(plugin.Address(), "/eventList/alice", c.events, ownPlugin, log.log);
    ASSERT_TRUE(answer.has_value()) << answer.error().Text();
    EXPECT_EQ(*answer, reply);
  }
  // The calls run one after another, so request i belongs to case i; the equal counts show that
  // each call sent a single datagram.
  const std::vector<std::string> requests = plugin.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i], cases[i].request);
  // A successful exchange writes nothing to the log.
  EXPECT_EQ(log.writer->Entries().size(), 0u);
}

TEST(UdpSendTest, FailedExchanges) {
  struct Case {
    std::string name;
    // An empty string is different from nullopt: a datagram does arrive, with no bytes in it.
    std::optional<std::string> answer;  // nullopt: none comes
    std::string error;                  // part of the error text
    bool timeout;
    bool unmarshalLogged;
  } cases[] = {
      {"no answer", std::nullopt, "i/o timeout", true, false},
      {"empty datagram", "", "zero length response", false, false},
      {"not gzip", "{\"Events\":null}", "", false, false},
      {"not a message", gzip::Zip("{\"Events\":5").value(), "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlugin plugin([&](std::size_t, const std::string&) { return c.answer; });
    testing::TestLog log;
    Result<UIMessage> answer =
        udpSend(plugin.Address(), "/eventList/a", {}, fakes::SystemCheck(), log.log, kShortWait);
    ASSERT_FALSE(answer.has_value());
    EXPECT_NE(answer.error().Text().find(c.error), std::string::npos) << answer.error().Text();
    EXPECT_EQ(IsTimeout(answer.error()), c.timeout) << answer.error().Text();
    // The expected entry is built from the returned error itself, so the log and the caller must
    // report the same failure. Rows that fail before parsing must have no such entry.
    EXPECT_EQ(log.writer->Count("UnmarshalFailed error in unmarshalling response " +
                                answer.error().Text() + " and the data is {\"Events\":5"),
              c.unmarshalLogged ? 1 : 0)
        << log.writer->All();
    if (c.unmarshalLogged) {
      EXPECT_TRUE(log.writer->Has("TRANSACTION_ID"));
    }
  }
}

// Root's socket (the plugin's) and the tray user's own are believed; another user's gets no
// request, and an answer from a socket that changed hands meanwhile is dropped.
TEST(UdpSendTest, OnlyThePluginsSocketIsTalkedTo) {
  constexpr uid_t kTrayUser = 1000;
  constexpr uid_t kStranger = 1001;
  struct Case {
    std::string name;
    // One entry for each check the exchange makes: a refusal before sending ends it after the
    // first, so those rows list a single owner.
    std::vector<Result<uid_t>> owners;  // before sending, after the answer
    std::size_t requests;               // reaching the socket
    bool notThePlugin;                  // else: answered, or failed otherwise
    bool answered;
  } cases[] = {
      {"root's", {0, 0}, 1, false, true},
      {"the tray user's", {kTrayUser, kTrayUser}, 1, false, true},
      {"a stranger's", {kStranger}, 0, true, false},
      {"taken over while answering", {0, kStranger}, 1, true, false},
      {"owner unknown", {Fail("no UDP socket at 127.0.0.1:49151")}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlugin plugin([](std::size_t, const std::string&) { return Answer(UIMessage{}); });
    auto owners = std::make_shared<fakes::ScriptedOwners>(c.owners);
    testing::TestLog log;
    Result<UIMessage> answer = udpSend(plugin.Address(), "/eventList/alice", {},
                                       PluginOwnerCheck(owners, kTrayUser), log.log, kShortWait);
    EXPECT_EQ(answer.has_value(), c.answered);
    if (!answer) {
      EXPECT_EQ(IsNotThePlugin(answer.error()), c.notThePlugin) << answer.error().Text();
      if (c.notThePlugin) {
        EXPECT_EQ(answer.error().Text(), plugin.Address() + " belongs to uid 1001: not the plugin");
      }
    }
    EXPECT_EQ(plugin.Requests().size(), c.requests);
    // Asked about the plugin's socket as it takes the datagrams of the tray's socket.
    const auto asked = owners->Asked();
    // Once a request has gone out there was a second check, even if the answer was then dropped:
    // the takeover row has one request and two questions, the stranger's row no request and one
    // question.
    ASSERT_EQ(asked.size(), c.answered || c.requests > 0 ? 2u : 1u);
    EXPECT_EQ(peer::ToString(asked[0].first), plugin.Address());
    EXPECT_EQ(asked[0].second.address, peer::kLoopbackAddress);
    // The tray's port is picked by the system, so it can only be tested for being set.
    EXPECT_NE(asked[0].second.port, 0);
    // Both checks must ask about the same pair of endpoints, since the exchange keeps one
    // connected socket throughout.
    EXPECT_EQ(asked.back(), asked[0]);
  }
}

// Against another user's real socket: the system's lookup finds the stranger before a word
// is sent.
TEST(UdpSendTest, AnotherUsersSocketGetsNothing) {
  // Without root the process cannot switch to another user, so the test is skipped and not failed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  fakes::StrangerPlugin stranger(tellora::testing::kNobody, Answer(UIMessage{}));
  ASSERT_NE(stranger.Port(), 0);
  testing::TestLog log;
  Result<UIMessage> answer = udpSend(stranger.Address(), "/eventList/alice", {},
                                     fakes::SystemCheck(), log.log, fakes::kGenerous);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().Text(), stranger.Address() + " belongs to uid 65534: not the plugin");
  // Counted after udpSend has returned, so a request sent at any point of the exchange would show
  // up here.
  EXPECT_EQ(stranger.Stop(), 0) << "requests the stranger got";
}

// Whichever step notices the unused port, the caller must see a failure; a timeout would wrongly
// say that the plugin was merely silent.
TEST(UdpSendTest, NobodyListeningIsNotATimeout) {
  testing::TestLog log;
  Result<UIMessage> answer =
      udpSend("127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()), "/eventList/a", {},
              fakes::SystemCheck(), log.log, fakes::kGenerous);
  ASSERT_FALSE(answer.has_value());
  EXPECT_FALSE(IsTimeout(answer.error())) << answer.error().Text();
}

TEST(UdpSendTest, BadAddressesAreErrors) {
  testing::TestLog log;
  // The first address has no colon and fails before the resolver is asked; the second has a port
  // that is not a number, which the resolver refuses.
  for (std::string address : {"127.0.0.1", "127.0.0.1:port"}) {
    Result<UIMessage> answer =
        udpSend(address, "/eventList/a", {}, fakes::SystemCheck(), log.log, kShortWait);
    ASSERT_FALSE(answer.has_value()) << address;
    EXPECT_FALSE(IsTimeout(answer.error())) << answer.error().Text();
  }
}

TEST(IsTimeoutTest, LooksAtTheCauses) {
  // The timeout lies two causes down, so looking at the outermost error or at its direct cause
  // would not be enough.
  EXPECT_TRUE(IsTimeout(Error::Wrap(Error::Wrap(Error("i/o timeout"), "read"), "poll")));
  EXPECT_FALSE(IsTimeout(Error("read udp: connection refused")));
  EXPECT_FALSE(IsTimeout(Error("zero length response")));
}

}  // namespace
}  // namespace tellora::tray::network
