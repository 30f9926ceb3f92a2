/*
 * Calls the listeners' Handle methods directly, without a socket, and checks both the response and
 * what the call leaves behind: queued events, reload tokens, the shutdown flag and calls to a fake
 * deployment. The helpers that build message parameters and response bodies are tested on their
 * own. Each fixture test has its own queue, but the transaction id, the loaded configuration and
 * the global logger belong to the whole process and outlast a test.
 */
#include "plugin/listeners/listeners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/testing/testing.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/deployment_test_support.h"

namespace tellora::plugin::listeners {
namespace {

namespace fs = std::filesystem;

log::LogPtr QuietLog() {
  log::Config config;
  config.Destination = log::kDiscard;
  return std::make_shared<log::Log>(config, log::DiscardWriter());
}

config::ConfigPtr ConfigWithBrokerPath() {
  auto config = std::make_shared<config::Config>();
  config->BrokerPath.BrokerErrorsPath = "/broker-errors";
  return config;
}

// A body of nullopt is a request without a body, which differs from an empty one; an empty
// requestId leaves the header out.
protocol::Request RequestWith(std::optional<std::string> body, std::string requestId = "abc") {
  protocol::Request request;
  request.Path = "/sendMessage";
  request.Body = std::move(body);
  if (!requestId.empty()) request.Headers.SetKeyValue(protocol::kRequestId, requestId);
  return request;
}

class Listeners : public ::testing::Test {
 protected:
  std::shared_ptr<queue::MessageQueue> queue_ =
      queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), "", QuietLog());
  log::LogPtr log_ = QuietLog();
};

TEST(MessageParameters, CarryTheIdRelatedKeysOnlyWithAnId) {
  model::BaseUIMessage message;
  message.Message = "Disk full";
  message.Title = "IT";
  message.Icon = "warn";
  EXPECT_EQ(BuildMessageParameters(message),
            (std::map<std::string, std::string>{
                {"text", "Disk full"}, {"title", "IT"}, {"icon", "warn"}}));

  // From here on the message has an id, so "requiresReply" is present even when false, while
  // "replyOptions2" stays absent until there are options.
  message.MessageID = "m1";
  EXPECT_EQ(BuildMessageParameters(message).at("requiresReply"), "false");
  EXPECT_EQ(BuildMessageParameters(message).count("replyOptions2"), 0u);

  message.RequiresReply = true;
  message.ReplyOptions = {"Yes", "No"};
  auto parameters = BuildMessageParameters(message);
  EXPECT_EQ(parameters.at("id"), "m1");
  EXPECT_EQ(parameters.at("requiresReply"), "true");
  EXPECT_EQ(parameters.at("replyOptions2"), "Yes~No");
}

TEST(MessageParameters, JoinOptionsWithASeparatorBetweenEveryTwoEvenEmptyOnes) {
  // The number of separators is one less than the number of options, so "a", "" and "c" give
  // "a~~c" and two empty options give "~". A single empty option gives an empty string, but its
  // key is still there, or at() would throw.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"Yes"}, "Yes"},      {{""}, ""},
      {{"", "No"}, "~No"},   {{"", "", "Maybe"}, "~~Maybe"},
      {{"Yes", ""}, "Yes~"}, {{"a", "", "c"}, "a~~c"},
      {{"", ""}, "~"},
  };
  for (const auto& [options, joined] : cases) {
    model::BaseUIMessage message;
    message.MessageID = "m1";
    message.ReplyOptions = options;
    EXPECT_EQ(BuildMessageParameters(message).at("replyOptions2"), joined) << joined;
  }
}

TEST(ResponseBody, SetsOnlyTheHeadersItIsGiven) {
  auto bare = CreateResponseBody("SENT", "", "", 200, "");
  EXPECT_EQ(bare.Headers.GetKeyValue(protocol::kContentType), "text/json");
  EXPECT_TRUE(bare.Headers.GetKeyValues(protocol::kBrokerPath).empty());
  EXPECT_TRUE(bare.Headers.GetKeyValues(protocol::kPersistData).empty());
  // Counting the values tells a header that is sent empty from one that is not sent; the request
  // id is set even without a value.
  ASSERT_EQ(bare.Headers.GetKeyValues(protocol::kRequestId).size(), 1u);

  auto full = CreateResponseBody("oops", "/b", "false", 500, "t1");
  EXPECT_EQ(full.Status, 500);
  EXPECT_EQ(*full.Body, "oops");
  EXPECT_EQ(full.Headers.GetKeyValue(protocol::kBrokerPath), "/b");
  EXPECT_EQ(full.Headers.GetKeyValue(protocol::kPersistData), "false");
  EXPECT_EQ(full.Headers.GetKeyValue(protocol::kRequestId), "t1");
  EXPECT_EQ(full.TransactionID, "t1");
}

TEST_F(Listeners, SendMessageQueuesAValidMessageAndRefusesBadBodies) {
  SendMessage listener(queue_, log_, ConfigWithBrokerPath());
  struct Case {
    std::optional<std::string> body;
    int status;
    std::string bodyStart;
  };
  // Only the last body is accepted. A valid object followed by more text, be it a stray "x" or a
  // second object, is refused as a whole, so its message must not reach the queue.
  const Case cases[] = {
      {std::nullopt, 500, "nil body"},
      {"", 500, ""},
      {"not json", 500, ""},
      {R"({"expirationDate": "yesterday"})", 500, ""},
      {R"({"message": "Late", "messageID": "m2", "expirationDate": "2999-01-01T00:00:00Z"} x)", 500,
       "malformed JSON: "},
      {R"({"message": "Twice", "messageID": "m3"} {})", 500, "malformed JSON: "},
      {R"({"message": "Hi", "messageID": "m1", "expirationDate": "2999-01-01T00:00:00Z"})", 200,
       "SENT"},
  };
  for (const auto& c : cases) {
    auto response = listener.Handle(RequestWith(c.body));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->Status, c.status) << c.body.value_or("<none>");
    EXPECT_EQ(response->TransactionID, "abc");
    // An empty bodyStart matches every body, so for those cases the check below asks for at least
    // some error text.
    EXPECT_EQ(response->Body->rfind(c.bodyStart, 0), 0u) << *response->Body;
    if (c.status == 500 && c.body) {
      EXPECT_FALSE(response->Body->empty()) << "the decoder's error text";
    }
  }
  // Seven requests leave one event, as the six refused ones queued nothing.
  auto events = queue_->BuildMessageList("alice");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "message");
  EXPECT_EQ(events[0].Parameters->at("text"), "Hi");
  // The listener has made the id of the request the transaction id of the process.
  EXPECT_EQ(app::TransactionID(), "abc");
}

// Deleting an id that the queue does not hold gets the same answer as a successful delete, so the
// agent may repeat the request.
TEST_F(Listeners, DeletingAnUnknownMessageIsStillSent) {
  SendMessage listener(queue_, log_, ConfigWithBrokerPath());
  auto response = listener.Handle(RequestWith(R"({"icon": "_DELETE_", "messageID": "nope"})"));
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->Status, 200);
  EXPECT_EQ(*response->Body, "SENT");
}

TEST_F(Listeners, CloseNotificationQueuesACloseEventWithTheBrokerPath) {
  CloseNotification listener(log_, queue_, ConfigWithBrokerPath());
  auto response = listener.Handle(RequestWith(std::nullopt, "close-1"));
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(*response->Body, "SENT");
  EXPECT_EQ(response->Headers.GetKeyValue(protocol::kBrokerPath), "/broker-errors");
  EXPECT_EQ(response->Headers.GetKeyValue(protocol::kPersistData), "false");
  EXPECT_EQ(response->TransactionID, "close-1");
  // The request names no user, and the event still reaches one picked freely here.
  auto events = queue_->DeQueue("bob");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "close");
}

TEST_F(Listeners, TwoReloadsLeaveOneTokenWaiting) {
  ::tellora::testing::ScratchFolder folder;
  fs::path file = folder.File("reload.json");
  std::ofstream(file) << R"({"logLevel": "DEBUG", "pluginPath": {"shutdown": "/stop"}})";
  // Loading the file first makes it the one that Reload reads again, which is why Handle fails at
  // the end once the file is gone.
  ASSERT_TRUE(config::LoadConfig(file.string(), log_, "t").has_value());
  log::Get()->SetWriter(log::DiscardWriter());  // the reload keeps whatever writer it finds

  // There is room for one token, so the second reload finds the channel full; it must still answer
  // and not block.
  auto tokens = std::make_shared<Chan<syncflag::Token>>(1);
  Reload listener(tokens, log::Get(), config::SafeConfig.Get());
  for (int i = 0; i < 2; ++i) {
    auto response = listener.Handle(protocol::Request{});
    ASSERT_TRUE(response.has_value()) << response.error().Text();
    EXPECT_EQ(*response->Body, "RELOADED");
    EXPECT_EQ(response->TransactionID, "");
  }
  EXPECT_EQ(tokens->Size(), 1u);
  // The DEBUG level from the file is in force on the global logger.
  EXPECT_EQ(log::Get()->Level().order, log::kDebug.order);

  fs::remove(file);
  EXPECT_FALSE(listener.Handle(protocol::Request{}).has_value());  // unreadable: an error
  EXPECT_EQ(tokens->Size(), 1u);
}

TEST_F(Listeners, ShutdownRemovesTheTrayOnlyForAnUninstall) {
  auto deployment = std::make_shared<deploy::test_support::FakeDeployment>();
  deployment->uninstallResult = Fail("tray busy");  // its outcome must not change the answer
  syncflag::WaitGroup wait;
  // The empty reason stands for a request without the header. The last one has text on both sides
  // of the marker, as it may appear anywhere in the reason.
  for (const char* reason : {"", "Agent-Restart", "x Agent-Uninstall y"}) {
    // A new flag for each reason, so that one set by an earlier round can't hide a shutdown that
    // did not set it.
    syncflag::Flag flag;
    Shutdown listener(log_, flag, wait, queue_, deployment);
    protocol::Request request;
    if (*reason) request.Headers.SetKeyValue(protocol::kShutdownReason, reason);
    auto response = listener.Handle(request);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(*response->Body, "STOP NOW");
    EXPECT_TRUE(flag.IsSet()) << reason;
  }
  // One of the three reasons holds the marker, and the failed removal is not tried again.
  EXPECT_EQ(deployment->uninstalls, 1);
}

}  // namespace
}  // namespace tellora::plugin::listeners
