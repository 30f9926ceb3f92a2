/*
 * Tests the request server in two ways: by calling its tray-installation methods directly, and end
 * to end over a Unix socket with Process running on a second thread. A fake deployment counts
 * starts and autorun removals instead of touching a tray. The fixture owns the flag, the wait
 * group and the message queue that a server works on, so a test can look into the queue while the
 * server runs and after it has ended. An end-to-end test has to send a shutdown request, since
 * Process does not return before one is answered.
 */
#include "plugin/handler/tellora_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "common/testing/as_user.h"
#include "common/testing/testing.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/deployment_test_support.h"

namespace tellora::plugin::handler {
namespace {

using deploy::test_support::FakeDeployment;

log::LogPtr QuietLog() { return std::make_shared<log::Log>(log::Config{}, log::DiscardWriter()); }

class Server : public ::testing::Test {
 protected:
  // The server is returned as a temporary and so is built right in the caller's variable. That
  // matters because TrayLaunches holds the server's address and can be neither copied nor moved.
  // The server also keeps references to flag_ and wait_, so it must not outlive the fixture.
  TelloraServer MakeServer(
      std::shared_ptr<deploy::Deployment> deployment = std::make_shared<FakeDeployment>(),
      log::LogPtr logger = QuietLog()) {
    auto config = std::make_shared<config::Config>();
    config->PluginPath = {"/shutdown", "/refreshConfig", "/sendMessage", "/closeNotification"};
    return TelloraServer{
        .Cfg = config,
        .Logger = std::move(logger),
        .Flag = flag_,
        .GlobalWait = wait_,
        .PluginToAgentPipe = "p2a",
        .AgentToPluginPipe = "a2p",
        .ReloadChan = std::make_shared<Chan<syncflag::Token>>(1),
        .UIInMessageChan = std::make_shared<Chan<std::string>>(10),
        .MessageQueue = queue_,
        .Deployment = std::move(deployment),
        .AgentCoreConfig = std::nullopt,
        .UIServerPort = 0,
    };
  }
  // Takes the events waiting for user "u" and counts the refreshes among them. Events taken once
  // are not handed to that user again, so in a loop each call counts only what the current case
  // has queued.
  int RefreshEvents() {
    int count = 0;
    for (const auto& event : queue_->DeQueue("u")) count += event.Name == "refreshConfig";
    return count;
  }

  syncflag::Flag flag_;
  syncflag::WaitGroup wait_;
  std::shared_ptr<queue::MessageQueue> queue_ =
      queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), "", QuietLog());
};

TEST_F(Server, InstallationDecidesBetweenStartingAndRefreshing) {
  struct Case {
    bool forceStart;
    Result<deploy::InstallResult> installed;
    int starts;
    int refreshes;
  };
  // With kCurrent and forceStart the refresh is queued and start still runs, hence 1 and 1. With
  // kUpdated and forceStart the start is left to the last step of the method, hence one start and
  // not two. A failed installation returns before either step, even when a start is forced.
  const Case cases[] = {
      {false, deploy::InstallResult::kCurrent, 0, 1},
      {false, deploy::InstallResult::kUpdated, 1, 0},
      {false, deploy::InstallResult::kInstalled, 1, 0},
      {true, deploy::InstallResult::kCurrent, 1, 1},
      {true, deploy::InstallResult::kUpdated, 1, 0},
      {true, Fail("archive missing"), 0, 0},
      {false, Fail("archive missing"), 0, 0},
  };
  TelloraServer server = MakeServer();
  for (const auto& c : cases) {
    int starts = 0;
    server.installTelloraTrayWithFunc(
        c.forceStart, [&] { return c.installed; }, [&] { ++starts; });
    EXPECT_EQ(starts, c.starts) << c.forceStart << " " << c.installed.has_value();
    EXPECT_EQ(RefreshEvents(), c.refreshes) << c.forceStart << " " << c.installed.has_value();
  }
}

TEST_F(Server, StartUpCheckFollowsTheTrayConfigurationFile) {
  struct Case {
    bool before, after;
    int starts, autorunRemovals;
  };
  // A start is forced only when the file is missing before and present after, as in the second
  // case; the autorun entry goes only in the opposite case, the last one.
  const Case cases[] = {
      {false, false, 0, 0},  // nothing to show: no start, a refresh for a running tray
      {false, true, 1, 0},   // created just now: started once
      {true, true, 0, 0},
      {true, false, 0, 1},  // removed: no start at login any more
  };
  for (const auto& c : cases) {
    auto fake = std::make_shared<FakeDeployment>();
    fake->configExists = c.before;
    fake->configAfterCreate = c.after;
    TelloraServer server = MakeServer(fake);
    server.CheckTelloraTray();
    // The start is only requested by CheckTelloraTray and runs on the launch task, so the count is
    // not settled until that task is idle.
    server.TrayLaunches.WaitUntilIdle();
    EXPECT_EQ(fake->starts, c.starts) << c.before << c.after;
    EXPECT_EQ(fake->autorunRemovals, c.autorunRemovals) << c.before << c.after;
    // Each case gives one refresh, the forced start included, because the fake reports the tray as
    // current.
    EXPECT_EQ(RefreshEvents(), 1);
  }
}

// The agent's side of one connection: the request bytes in, the answer to the end.
std::string Exchange(const std::string& socket, const std::string& request) {
  auto connection = namedpipes::DialPipe(socket, std::chrono::seconds(10));
  // Failures come back as text, so that a comparison in a test fails and shows the reason.
  if (!connection) return "dial failed: " + connection.error().Text();
  if (!request.empty()) (void)connection->WriteAll(request);
  boost::system::error_code ignored;
  // Closes the sending side only: the server sees the end of the request, while the answer can
  // still be read. With an empty request this is all the server gets.
  connection->socket().shutdown(namedpipes::Connection::Socket::shutdown_send, ignored);
  auto answer = connection->ReadAll();
  return answer ? *answer : "read failed: " + answer.error().Text();
}

// The id is put into the JSON unescaped, so it must hold no quotes or backslashes. Content-Length
// is worked out from the finished body, whatever the length of the id. The far-off expiration date
// keeps the message from expiring before a test counts it.
std::string SendMessageRequest(const std::string& id) {
  const std::string body =
      R"({"message":"Hi","messageID":")" + id + R"(","expirationDate":"2999-01-01T00:00:00Z"})";
  return "POST /sendMessage HTTP/1.1\r\nx-request-id: r1\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(Server, AnswersTheAgentUntilAShutdown) {
  auto fake = std::make_shared<FakeDeployment>();
  ::tellora::testing::ScratchFolder folder;
  std::string socket = folder.File("a2p");
  auto listener = namedpipes::CreatePipe(socket, {});
  ASSERT_TRUE(listener.has_value());
  TelloraServer server = MakeServer(fake);
  // Process blocks until the shutdown, so it needs a thread of its own. The future is declared
  // after the server and the listener: its destructor waits for the task, which uses both by
  // reference, before they are destroyed.
  auto serving = std::async(std::launch::async, [&] { return server.Process(*listener); });

  EXPECT_EQ(Exchange(socket, ""), "");  // closed without a request: no answer
  std::string notFound = Exchange(socket, "POST /nowhere HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
  // Searching backwards from position 0 can match only at the start, so this checks a prefix
  // without scanning the rest of the answer.
  EXPECT_EQ(notFound.rfind("HTTP/1.1 404 Not Found\r\nConnection: close\r\n", 0), 0u) << notFound;
  EXPECT_NE(notFound.find("Vantrel-Plugin-Error-Code: ErrInvalidPluginPath\r\n"),
            std::string::npos);
  EXPECT_NE(notFound.find("\r\n\r\nErrInvalidPluginPath"), std::string::npos);

  // A request that can't be parsed still gets an HTTP answer, and the server goes on to the next
  // connection.
  std::string garbage = Exchange(socket, "NOT HTTP AT ALL\r\n\r\n");
  EXPECT_EQ(garbage.rfind("HTTP/1.1 500 Internal Server Error\r\n", 0), 0u) << garbage;
  EXPECT_NE(garbage.find("Vantrel-Plugin-Error-Code: ErrEventLogMsgListener "), std::string::npos);

  EXPECT_EQ(Exchange(socket, SendMessageRequest("m1")),
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/json\r\n"
            "X-Request-Id: r1\r\n\r\nSENT");
  // The answer does not wait for the launch, so the count is read only when the launch task is
  // idle.
  server.TrayLaunches.WaitUntilIdle();
  EXPECT_EQ(fake->starts, 1) << "every routed request makes sure the tray runs";
  EXPECT_EQ(queue_->BuildMessageList("u").size(), 2u);  // the start-up refresh and the message

  // The request has no id, and the header is still sent, with an empty value.
  EXPECT_EQ(Exchange(socket, "POST /shutdown HTTP/1.1\r\nContent-Length: 0\r\n\r\n"),
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/json\r\n"
            "X-Request-Id: \r\n\r\nSTOP NOW");
  ASSERT_EQ(serving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(serving.get(), 0);
}

// Another user who reaches the socket (its mode loosened here; a umask can do the same to a
// socket made without care) gets no hearing: nothing is read, queued or answered.
TEST_F(Server, ServesNoOtherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  ::tellora::testing::TestLog log;
  ::tellora::testing::ScratchFolder folder;
  // The other user needs search permission on the folder to reach the socket in it; without this
  // the connection would fail on the path and the server's own check would not be tested.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  const std::string socket = folder.File("a2p");
  auto listener = namedpipes::CreatePipe(socket, {});
  ASSERT_TRUE(listener.has_value());
  ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
  sockaddr_un address{AF_UNIX, {}};
  // The address starts as all zeros and at most its size less one byte is copied, so the path
  // stays zero-terminated.
  socket.copy(address.sun_path, sizeof address.sun_path - 1);
  const std::string request = SendMessageRequest("from-nobody");
  // Forked before the server starts its tasks; connecting needs no one accepting yet.
  const pid_t hostile = ::tellora::testing::ForkAs(::tellora::testing::kNobody, [&] {
    // The exit code is the child's only report: 2 and 3 mean that the attempt itself failed, so
    // that a broken set-up can't pass for a refusal.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      return 3;
    }
    ::shutdown(fd, SHUT_WR);
    char answer[64];
    // The end of the stream, or a reset as the request was left unread.
    const ssize_t got = ::read(fd, answer, sizeof answer);
    // An end of stream (0) and a reset (-1) both count as no answer; a single byte received is a
    // failure.
    return got > 0 ? 1 : 0;
  });
  TelloraServer server = MakeServer(std::make_shared<FakeDeployment>(), log.log);
  auto serving = std::async(std::launch::async, [&] { return server.Process(*listener); });

  EXPECT_EQ(::tellora::testing::ExitStatus(hostile), 0)
      << "0: no answer, 1: answered, 2/3: could not connect or send";
  // The same kind of request from root is answered, which shows that the refusal came from the
  // user and not from the request.
  EXPECT_EQ(Exchange(socket, SendMessageRequest("from-root")).rfind("HTTP/1.1 200 OK", 0), 0u);
  EXPECT_EQ(Exchange(socket, "POST /shutdown HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                .rfind("HTTP/1.1 200 OK", 0),
            0u);
  ASSERT_EQ(serving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(serving.get(), 0);

  EXPECT_EQ(queue_->BuildMessageList("u").size(), 2u) << "the start-up refresh and root's message";
  // The test runs as root, so the plugin's own user is uid 0 too and the text names it beside
  // root.
  EXPECT_EQ(
      log.writer->Count("AgentPeerCheck agent socket connection from uid 65534 (pid " +
                        std::to_string(hostile) + ") refused: only root and uid 0 may connect"),
      1)
      << log.writer->All();
}

// A tray launch that hangs until released, as one whose new process its user has stopped.
class HangingLaunch {
 public:
  std::vector<Error> operator()() const {
    // A shared future can be waited on again and again: calls made after the release return at
    // once, so the follow-up launch does not hang.
    released_.wait();
    return {};
  }
  void Release() {
    // A promise can be fulfilled only once and throws the second time. The exchange lets just the
    // first call through, as the test may release early after a failure and then again on its
    // normal path.
    if (!done_.exchange(true)) release_.set_value();
  }

 private:
  std::promise<void> release_;
  // Taken from release_, which must therefore be declared before it.
  std::shared_future<void> released_ = release_.get_future().share();
  std::atomic<bool> done_ = false;
};

// Waits (generously) for `condition`, which other tasks make true.
bool Eventually(const std::function<bool()>& condition) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The condition is tested before the time, so one that already holds succeeds without a sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(Server, AnswersTheAgentWhileATrayLaunchHangs) {
  auto fake = std::make_shared<FakeDeployment>();
  auto hanging = std::make_shared<HangingLaunch>();
  // The copy of the pointer keeps the hanging launch alive for as long as the fake may call it.
  fake->onStart = [hanging] { return (*hanging)(); };
  ::tellora::testing::ScratchFolder folder;
  std::string socket = folder.File("a2p");
  auto listener = namedpipes::CreatePipe(socket, {});
  ASSERT_TRUE(listener.has_value());
  {
    // The inner block destroys the server before the last count. That joins the launch task, so no
    // launch can begin afterwards and be missed.
    TelloraServer server = MakeServer(fake);
    auto serving = std::async(std::launch::async, [&] { return server.Process(*listener); });

    // Three requests while the launch the first one asked for still hangs: each is answered.
    for (const char* id : {"m1", "m2", "m3"}) {
      std::string body = std::string(R"({"message":"Hi","messageID":")") + id +
                         R"(","expirationDate":"2999-01-01T00:00:00Z"})";
      // Sent from another thread, so that the test can stop waiting for an answer that is held up.
      auto answer = std::async(std::launch::async, Exchange, socket,
                               "POST /sendMessage HTTP/1.1\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body);
      if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "request " << id << " waits for the tray launch";
        // Lets the held-up request finish, as the get below would otherwise wait without end.
        hanging->Release();
      }
      EXPECT_EQ(answer.get().rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << id;
    }
    EXPECT_TRUE(Eventually([&] { return fake->starts >= 1; })) << "no launch was asked for";
    hanging->Release();
    // The requests made meanwhile come to one more launch, not one each.
    EXPECT_TRUE(Eventually([&] { return fake->starts >= 2; }));

    EXPECT_EQ(Exchange(socket, "POST /shutdown HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                  .rfind("HTTP/1.1 200 OK\r\n", 0),
              0u);
    ASSERT_EQ(serving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
  // The launch for m1 hangs while m2 and m3 set the same request flag, so the total is 1 + 1 = 2
  // and not 3. The shutdown adds none.
  EXPECT_EQ(fake->starts, 2);
}

}  // namespace
}  // namespace tellora::plugin::handler
