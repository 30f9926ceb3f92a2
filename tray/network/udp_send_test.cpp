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

constexpr auto kShortWait = 200ms;

UIEvent ReplyCode(const std::string& id) {
  UIEvent event;
  event.Name = "MessageRC";
  event.Parameters = model::TextMap{{"MessageId", id}, {"RC", "ok"}, {"UserName", "a"}};
  return event;
}

TEST(UnzipDataTest, GivesTheContentOrAnError) {
  EXPECT_EQ(unzipData(gzip::Zip("{\"Events\":null}").value()).value(), "{\"Events\":null}");
  EXPECT_EQ(unzipData(gzip::Zip("").value()).value(), "");
  for (std::string_view bad : {std::string_view(""), std::string_view("{\"Events\":null}")}) {
    EXPECT_FALSE(unzipData(bad).has_value()) << bad;
  }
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
  struct Case {
    std::vector<UIEvent> events;
    std::string request;
  } cases[] = {
      {{}, "/eventList/alice\n[]"},
      {two, "/eventList/alice\n" + model::EncodeUIEvents(two)},
  };
  testing::TestLog log;
  for (const Case& c : cases) {
    Result<UIMessage> answer = udpSend(plugin.Address(), "/eventList/alice", c.events, log.log);
    ASSERT_TRUE(answer.has_value()) << answer.error().Text();
    EXPECT_EQ(*answer, reply);
  }
  const std::vector<std::string> requests = plugin.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i], cases[i].request);
  EXPECT_EQ(log.writer->Entries().size(), 0u);
}

TEST(UdpSendTest, FailedExchanges) {
  struct Case {
    std::string name;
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
    Result<UIMessage> answer = udpSend(plugin.Address(), "/eventList/a", {}, log.log, kShortWait);
    ASSERT_FALSE(answer.has_value());
    EXPECT_NE(answer.error().Text().find(c.error), std::string::npos) << answer.error().Text();
    EXPECT_EQ(IsTimeout(answer.error()), c.timeout) << answer.error().Text();
    EXPECT_EQ(log.writer->Count("UnmarshalFailed error in unmarshalling response " +
                                answer.error().Text() + " and the data is {\"Events\":5"),
              c.unmarshalLogged ? 1 : 0)
        << log.writer->All();
    if (c.unmarshalLogged) {
      EXPECT_TRUE(log.writer->Has("TRANSACTION_ID"));
    }
  }
}

TEST(UdpSendTest, NobodyListeningIsNotATimeout) {
  testing::TestLog log;
  Result<UIMessage> answer = udpSend("127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()),
                                     "/eventList/a", {}, log.log, fakes::kGenerous);
  ASSERT_FALSE(answer.has_value());
  EXPECT_FALSE(IsTimeout(answer.error())) << answer.error().Text();
}

TEST(UdpSendTest, BadAddressesAreErrors) {
  testing::TestLog log;
  for (std::string address : {"127.0.0.1", "127.0.0.1:port"}) {
    Result<UIMessage> answer = udpSend(address, "/eventList/a", {}, log.log, kShortWait);
    ASSERT_FALSE(answer.has_value()) << address;
    EXPECT_FALSE(IsTimeout(answer.error())) << answer.error().Text();
  }
}

TEST(IsTimeoutTest, LooksAtTheCauses) {
  EXPECT_TRUE(IsTimeout(Error::Wrap(Error::Wrap(Error("i/o timeout"), "read"), "poll")));
  EXPECT_FALSE(IsTimeout(Error("read udp: connection refused")));
  EXPECT_FALSE(IsTimeout(Error("zero length response")));
}

}  // namespace
}  // namespace tellora::tray::network
