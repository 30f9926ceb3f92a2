/*
 * Runs the server's client loop on a thread of its own, with a real message queue, a fake
 * deployment and, where forwarding matters, a FakeAgent on the plugin-to-agent socket. A test puts
 * batches or a reload token on the channels, lets RunClientOverQueuedWork drain them, then looks
 * at the queue, the deployment's counters or the requests the agent kept. That helper joins the
 * loop's thread before it returns, so afterwards only the agent's own thread still runs beside the
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include "common/protocol/http/server_http.h"
#include "common/protocol/streams.h"
#include "common/testing/testing.h"
#include "plugin/deploy/deployment_test_support.h"
#include "plugin/handler/tellora_server.h"

namespace tellora::plugin::handler {
namespace {

namespace fs = std::filesystem;
using deploy::test_support::FakeDeployment;

log::LogPtr QuietLog() { return std::make_shared<log::Log>(log::Config{}, log::DiscardWriter()); }

// Plays the agent on the plugin-to-agent socket: keeps every request it gets, and what
// `observe` saw as each arrived.
class FakeAgent {
 public:
  // The listener exists before the thread starts, so the socket can be dialed as soon as the
  // constructor returns. The thread starts in the body because it uses mutex_ and the vectors,
  // which are declared after serving_ and so initialised later.
  explicit FakeAgent(const std::string& path, std::function<std::string()> observe = {})
      : listener_(*namedpipes::CreatePipe(path, {})), observe_(std::move(observe)) {
    serving_ = std::thread([this] { Serve(); });
  }
  // Closing comes first: it makes Accept fail, which ends Serve. Joining before that would wait
  // forever.
  ~FakeAgent() {
    (void)listener_.Close();
    serving_.join();
  }
  // Returns a copy taken under the lock, since the serving thread may still be appending.
  std::vector<protocol::Request> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::string> Observed() {
    std::lock_guard lock(mutex_);
    return observed_;
  }

 private:
  void Serve() {
    // Connections are served one at a time with one request each, so requests_ keeps the order of
    // arrival.
    while (auto connection = listener_.Accept()) {
      protocol::ConnectionReader reader(*connection);
      protocol::ConnectionWriter writer(*connection);
      protocol::http::serverHTTP server(&reader, &writer);
      auto request = server.ReceiveRequest();
      // The first test rules out a failed read, the second a connection closed without a request.
      if (request && *request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(**request);
        // Runs before the answer is sent, while the client still waits for it, and so catches the
        // state at the moment the batch arrived.
        if (observe_) observed_.push_back(observe_());
      }
      // The answer goes out even when reading failed, so that the client is not left waiting.
      protocol::Response answer;
      answer.Body = "OK";
      (void)server.SendResponse(answer);
      (void)connection->Close();
    }
  }

  namedpipes::Listener listener_;
  const std::function<std::string()> observe_;
  std::thread serving_;
  std::mutex mutex_;
  std::vector<protocol::Request> requests_;  // guarded by mutex_
  std::vector<std::string> observed_;        // guarded by mutex_
};

class Client : public ::testing::Test {
 protected:
  Client() {
    auto config = std::make_shared<config::Config>();
    config->AgentPath.Data = "/data";
    // Made in place: the server owns a task that knows where it is.
    server_.reset(new TelloraServer{
        .Cfg = config,
        .Logger = QuietLog(),
        .Flag = flag_,
        .GlobalWait = wait_,
        .PluginToAgentPipe = (dir_ / "p2a").string(),
        .AgentToPluginPipe = (dir_ / "a2p").string(),
        .ReloadChan = std::make_shared<Chan<syncflag::Token>>(1),
        .UIInMessageChan = std::make_shared<Chan<std::string>>(10),
        .MessageQueue = queue_,
        .Deployment = deployment_,
        .AgentCoreConfig = std::nullopt,
        .UIServerPort = 0,
    });
  }

  // Runs the client until everything queued so far is handled.
  void RunClientOverQueuedWork() {
    // Both channels have room, so a test can queue its work before this loop exists.
    std::stop_source stop;  // a stop is for good: each run gets its own
    std::jthread client([&] { server_->startClient(stop.get_token()); });
    // Empty channels mean only that the last item was taken, not that its handling is over.
    while (server_->UIInMessageChan->Size() > 0 || server_->ReloadChan->Size() > 0) {
      std::this_thread::yield();
    }
    // The last item was taken; a second batch round-trips behind it before we stop.
    server_->UIInMessageChan->Send("[]");
    while (server_->UIInMessageChan->Size() > 0) std::this_thread::yield();
    // The stop may come while the closing batch is still being handled; the join waits for that to
    // end.
    stop.request_stop();
    client.join();
  }

  // Puts a message with the given id into the queue, for reply codes to refer to.
  void Enqueue(const std::string& id) {
    model::UIEvent event;
    event.Name = "message";
    event.Parameters = model::TextMap{{"id", id}, {"text", "hello"}};
    model::BaseUIMessage message;
    // Far enough ahead that the message can't expire during a test.
    message.ExpirationDate.year = 2999;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(queue_->EnQueue(event, &message).has_value());
  }

  ::tellora::testing::ScratchFolder folder_;
  // Initialised from folder_, so it must stay declared below it.
  fs::path dir_ = folder_.Path();
  syncflag::Flag flag_;
  syncflag::WaitGroup wait_;
  std::shared_ptr<queue::MessageQueue> queue_ =
      queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), "", QuietLog());
  std::shared_ptr<FakeDeployment> deployment_ = std::make_shared<FakeDeployment>();
  // Declared last, so the server is destroyed before the scratch folder that its socket paths
  // point into.
  std::unique_ptr<TelloraServer> server_;
};

// The agent gets the events as read and recorded here, in our own encoding.
TEST_F(Client, RecordsReplyCodesAndForwardsThemAsRecorded) {
  Enqueue("m1");
  Enqueue("m2");
  FakeAgent agent(server_->PluginToAgentPipe);
  // What the agent must receive, byte for byte, when the differently written text below is sent.
  const std::string batch =
      R"([{"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
      R"("Parameters":{"MessageId":"m1","RC":"Yes","UserName":"alice"}},)"
      R"({"Name":"Task","Date":0,"IsNew":false,"Replies":null,"Parameters":{"cmd":"x"}},)"
      R"({"Name":"MessageRC","Date":0,"IsNew":false,"Replies":null,)"
      R"("Parameters":{"MessageId":"m2","RC":"_READ_","UserName":"bob"}}])";
  // Differs from the batch above in spacing, in the lower-case "name", in an unknown key, in
  // parameter order and in fields left out. The Task event, for one, has no Date here and must
  // arrive with "Date":0,"IsNew":false,"Replies":null, which passing the raw text along could not
  // produce.
  const std::string sameEventsOtherwiseWritten =
      R"([ {"name":"MessageRC", "Extra":1, "Parameters":{"UserName":"alice","RC":"Yes",)"
      R"("MessageId":"m1"}},  {"Name":"Task","Parameters":{"cmd":"x"}},)"
      R"({"Name":"MessageRC","Date":0,"Replies":null,)"
      R"("Parameters":{"MessageId":"m2","RC":"_READ_","UserName":"bob"}} ])";
  server_->UIInMessageChan->Send(sameEventsOtherwiseWritten);
  RunClientOverQueuedWork();

  EXPECT_EQ(queue_->BuildMessageList("alice").at(0).Replies, (model::TextMap{{"alice", "Yes"}}));
  // Bob answered m2, the second message queued, hence index 1.
  EXPECT_EQ(queue_->BuildMessageList("bob").at(1).Replies, (model::TextMap{{"bob", "_READ_"}}));

  auto requests = agent.Requests();
  ASSERT_EQ(requests.size(), 2u);  // the batch, then the empty one that closed the test
  const auto& forwarded = requests[0];
  EXPECT_EQ(forwarded.Path, "/data");
  EXPECT_EQ(*forwarded.Body, batch);
  EXPECT_EQ(forwarded.Headers.GetKeyValue("User-Agent"), "longRunningPlugin");
  EXPECT_EQ(forwarded.Headers.GetKeyValue("Vantrel-Plugin-Broker-Path"), "/tellora");
  EXPECT_EQ(forwarded.Headers.GetKeyValue("Vantrel-Plugin-Persist-Data"), "true");
  EXPECT_FALSE(forwarded.Headers.Has("Vantrel-Plugin-Event-Id"));
  // The form of a random (version 4) UUID: the third group starts with 4, the fourth with 8, 9, a
  // or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(forwarded.Headers.GetKeyValue("X-Request-Id"), uuid));
  EXPECT_NE(forwarded.Headers.GetKeyValue("X-Request-Id"),
            requests[1].Headers.GetKeyValue("X-Request-Id"));
}

TEST_F(Client, ReplyCodesAreOnDiskBeforeTheirBatchLeaves) {
  const std::string file = folder_.File("telloraMq.json");
  queue_ = queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), file,
                                                   QuietLog());
  // The server still holds the queue from the constructor, so it must be handed this one before
  // the client loop starts.
  server_->MessageQueue = queue_;
  Enqueue("m1");
  Enqueue("m2");
  // Reads the file as each request comes in; whatever is found there was saved before the batch
  // was sent.
  FakeAgent agent(server_->PluginToAgentPipe, [&] { return ::tellora::testing::ReadText(file); });
  server_->UIInMessageChan->Send(
      R"([{"Name":"MessageRC","Parameters":{"MessageId":"m1","RC":"Yes","UserName":"alice"}},)"
      R"({"Name":"MessageRC","Parameters":{"MessageId":"m2","RC":"No","UserName":"bob"}}])");
  RunClientOverQueuedWork();
  const auto observed = agent.Observed();
  ASSERT_FALSE(observed.empty());
  // Looking for both codes shows that the save came after the last one was recorded: a save after
  // the first alone would lack bob's.
  for (const char* code : {R"("alice": "Yes")", R"("bob": "No")"}) {
    EXPECT_NE(observed[0].find(code), std::string::npos) << code << " in\n" << observed[0];
  }
}

// Nothing can be recorded of a batch that can't be read, so none of it goes on either.
TEST_F(Client, AnUnreadableBatchIsNotForwarded) {
  FakeAgent agent(server_->PluginToAgentPipe);
  server_->UIInMessageChan->Send("not json at all");
  // The two keys differ only in case, and such a pair makes the batch unreadable instead of
  // letting one of them win.
  server_->UIInMessageChan->Send(R"([{"NAME":"Other","name":"MessageRC"}])");
  RunClientOverQueuedWork();
  auto requests = agent.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(*requests[0].Body, "[]") << "only the empty batch that closed the test";
}

TEST_F(Client, AnAbsentAgentCostsTheBatchButNotTheReplyCodes) {
  Enqueue("m1");
  // No FakeAgent was made, so dialing fails; by then the code has been recorded.
  server_->UIInMessageChan->Send(
      R"([{"Name":"MessageRC","Parameters":{"MessageId":"m1","RC":"No","UserName":"dan"}}])");
  RunClientOverQueuedWork();
  auto events = queue_->BuildMessageList("dan");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Replies, (model::TextMap{{"dan", "No"}}));
}

TEST_F(Client, AReloadThatCreatesTheTrayConfigurationStartsAndRegistersTheTray) {
  struct Case {
    bool before, after;
    int starts, autorunAdds, autorunRemovals;
  };
  // Only a change counts: when the configuration appears, the tray is started and registered; when
  // it disappears, the registration is removed. In the second and fourth rows nothing changes, so
  // all counters stay at zero.
  const Case cases[] = {
      {false, true, 1, 1, 0},
      {true, true, 0, 0, 0},
      {true, false, 0, 0, 1},
      {false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A new fake for each case starts its counters at zero. It is swapped in while no client loop
    // is running.
    auto fake = std::make_shared<FakeDeployment>();
    fake->configExists = c.before;
    fake->configAfterCreate = c.after;
    server_->Deployment = fake;

    server_->ReloadChan->Send(syncflag::Token{});
    RunClientOverQueuedWork();
    // A launch can outlast the client loop, so the counters are read only when none is left.
    server_->TrayLaunches.WaitUntilIdle();

    EXPECT_EQ(fake->starts, c.starts) << c.before << c.after;
    EXPECT_EQ(fake->autorunAdds, c.autorunAdds) << c.before << c.after;
    EXPECT_EQ(fake->autorunRemovals, c.autorunRemovals) << c.before << c.after;
    // The refresh event goes out in all four cases, whether or not a configuration exists. Finding
    // exactly one each time also shows that the previous case's event is not delivered to this
    // user again.
    auto events = queue_->DeQueue("u");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Name, "refreshConfig");
  }
}

}  // namespace
}  // namespace tellora::plugin::handler
