// The server end to end over 127.0.0.1 with the system's sender lookup.
#include <gtest/gtest.h>
#include <pwd.h>

#include <future>

#include "plugin/uiserver/test_support.h"
#include "plugin/uiserver/uiserver.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::ExitStatus;
using testing::ForkAs;
using testing::Gunzip;
using testing::kNobody;
using testing::TrayClient;

std::string ReplyCode(const std::string& user, const std::string& messageId = "m1") {
  return R"([{"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
         R"("Parameters":{"MessageId":")" +
         messageId + R"(","RC":"Yes","UserName":")" + user + R"("}}])";
}

std::string CurrentUserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    config::AgentCoreConfig core;
    core.EndpointID = "endpoint-7";
    server = std::make_unique<Server>(queue, inbound, 0, flag, log.log, core,
                                      Options{.readDeadline = std::chrono::milliseconds(100)});
    running = std::async(std::launch::async, [this] { server->Run(); });
    ASSERT_TRUE(testing::Eventually([&] { return server->Port() != 0; }));
    model::UIEvent event = queue::NewEventWithTime("message");
    event.Parameters = model::TextMap{{"id", "m1"}, {"text", "hello"}};
    ASSERT_TRUE(queue->EnQueue(event, nullptr));
  }
  void TearDown() override {
    flag.Set();
    EXPECT_EQ(running.wait_for(testing::kGenerous), std::future_status::ready);
  }

  // The reply to `request` sent from `tray`, decoded.
  Result<model::UIMessage> Ask(TrayClient& tray, const std::string& request) {
    if (!tray.Send(request, server->Port())) return Fail("send failed");
    const auto reply = tray.Receive();
    if (!reply) return Fail(reply.error());
    const auto text = Gunzip(*reply);
    if (!text) return Fail(text.error());
    return model::ParseUIMessage(*text);
  }

  // Batches handed on until `last` arrives (which must), in order.
  std::vector<std::string> HandedOnUntil(const std::string& last) {
    std::vector<std::string> batches;
    testing::Eventually([&] {
      while (auto batch = inbound->TryReceive()) batches.push_back(*batch);
      return !batches.empty() && batches.back() == last;
    });
    return batches;
  }

  syncflag::Flag flag;
  testing::TestLog log;
  std::shared_ptr<queue::MessageQueue> queue = testing::MemoryQueue(log.log);
  std::shared_ptr<Chan<std::string>> inbound = MakeChan<std::string>(10);
  std::unique_ptr<Server> server;
  std::future<void> running;
};

TEST_F(Loopback, AnswersWithOneGzipDatagram) {
  TrayClient tray;
  ASSERT_TRUE(tray.Send("/eventList/" + CurrentUserName() + "\n[]", server->Port()));
  const auto reply = tray.Receive();
  ASSERT_TRUE(reply);
  ASSERT_GE(reply->size(), 10U);
  EXPECT_EQ(reply->substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10));
  const auto message = model::ParseUIMessage(Gunzip(*reply).value_or(""));
  ASSERT_TRUE(message);
  ASSERT_EQ(message->Events.size(), 1U);
  EXPECT_TRUE(message->Events[0].IsNew);
  EXPECT_EQ(message->EndpointID, "endpoint-7");
  EXPECT_EQ(message->HelpDeskChatAuth, "");
}

TEST_F(Loopback, HandsOnTheBatchOfItsOwnUser) {
  TrayClient tray;
  const std::string body = ReplyCode(CurrentUserName());
  ASSERT_TRUE(Ask(tray, "/events/" + CurrentUserName() + "\n" + body));
  EXPECT_EQ(HandedOnUntil(body), std::vector<std::string>{body});
}

// A socket that sends many requests at once gets a few of them answered; a tray that sent one
// meanwhile is answered too.
TEST_F(Loopback, AFloodFromOneSocketLeavesTheOthersAnswered) {
  const std::string user = CurrentUserName();
  // Ten batches fill the hand-on channel nobody empties; the eleventh holds the server.
  std::vector<TrayClient> fillers(11);
  for (std::size_t i = 0; i < fillers.size(); ++i) {
    const std::string request = "/events/" + user + "\n" + ReplyCode(user, "fill");
    ASSERT_TRUE(fillers[i].Send(request, server->Port()));
    if (i + 1 < fillers.size()) {
      ASSERT_TRUE(fillers[i].Receive()) << i;
    }
  }
  TrayClient flooder, other;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(flooder.Send(
        "/events/" + user + "\n" + ReplyCode(user, "flood-" + std::to_string(i)), server->Port()));
  }
  ASSERT_TRUE(other.Send("/events/" + user + "\n" + ReplyCode(user, "other"), server->Port()));
  ASSERT_TRUE(testing::Eventually([&] { return inbound->Size() == 10; }));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(inbound->TryReceive());  // the server goes on

  // The round after the held one takes four of the flood and the other tray's request. On a
  // busy machine the held round may itself have read up to four of the flood, sent while the
  // server was still reading it: never more than a share of each round.
  const auto batches = HandedOnUntil(ReplyCode(user, "other"));
  int floods = 0;
  for (const auto& batch : batches) floods += batch.find("flood-") != std::string::npos;
  EXPECT_GE(floods, 4);
  EXPECT_LE(floods, 8);
  EXPECT_TRUE(other.Receive());
  EXPECT_TRUE(flooder.Receive());
}

TEST_F(Loopback, IgnoresARequestLongerThanTheBuffer) {
  const std::string user = CurrentUserName();
  // Its first 10000 bytes would parse: only the length gives it away.
  std::string overlong = "/eventList/" + user + "\n" + ReplyCode(user, "overlong");
  overlong.resize(kReceiveBufferBytes + 1, ' ');
  const std::string probe = ReplyCode(user, "probe");
  TrayClient tray;
  ASSERT_TRUE(tray.Send(overlong, server->Port()));
  ASSERT_TRUE(Ask(tray, "/eventList/" + user + "\n" + probe));
  EXPECT_EQ(HandedOnUntil(probe), std::vector<std::string>{probe});
}

TEST_F(Loopback, RootMayNameAnyUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "names other users";
  TrayClient tray;
  for (const std::string user : {"nobody", "no-such-account", ""}) {
    const auto reply = Ask(tray, "/eventList/" + user + "\n[]");
    ASSERT_TRUE(reply) << user;
    EXPECT_EQ(reply->Events.size(), 1U) << user;
  }
  EXPECT_EQ(log.writer->CountStarting(log::kError, ""), 0) << log.writer->All();
}

// The child names root first, then itself, and waits for one reply. Only the second request
// may be answered and handed on.
TEST_F(Loopback, AnotherUsersSocketIsAnsweredOnlyForThatUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  int round = 0;
  for (const bool connected : {false, true}) {
    ++round;
    const std::string asRoot = "/eventList/root\n" + ReplyCode("root");
    const std::string ownBody = ReplyCode("nobody");
    const std::string asItself = "/eventList/nobody\n" + ownBody;
    const sockaddr_in to = testing::LoopbackAddress(server->Port());
    const pid_t child = ForkAs(kNobody, [&] {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      const auto* target = reinterpret_cast<const sockaddr*>(&to);
      timeval limit{std::chrono::seconds(testing::kGenerous).count(), 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      if (connected && ::connect(fd, target, sizeof to) != 0) return 1;
      for (const std::string* request : {&asRoot, &asItself}) {
        if (::sendto(fd, request->data(), request->size(), 0, connected ? nullptr : target,
                     connected ? 0 : sizeof to) < 0) {
          return 2;
        }
      }
      char reply[16];
      return ::recv(fd, reply, sizeof reply, 0) > 0 ? 0 : 3;
    });
    EXPECT_EQ(ExitStatus(child), 0) << "no reply; connected: " << connected;
    EXPECT_EQ(HandedOnUntil(ownBody), std::vector<std::string>{ownBody});
    EXPECT_EQ(queue->DeQueue("root").size(), 1U) << "root's mark moved";
    EXPECT_TRUE(queue->DeQueue("nobody").empty()) << "nobody got no listing";
    EXPECT_EQ(log.writer->CountExact(
                  log::kError, R"(SenderCheck request for user "root" (uid 0) from uid 65534)"),
              round)
        << log.writer->All();
    ASSERT_TRUE(queue->EnQueue(queue::NewEventWithTime("close"), nullptr));  // new to both
  }
}

}  // namespace
}  // namespace tellora::plugin::uiserver
