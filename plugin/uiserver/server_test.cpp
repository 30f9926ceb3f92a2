/*
 * Drives Server::Run in two ways: over a scripted network that fails on cue, and over real
 * loopback sockets. Each scripted socket plays one plan and adds its calls to a common transcript,
 * which is compared, along with the log, once Run has returned. When the script is used up the
 * network sets the stop flag itself, while the loopback tests set it from the test body. In both
 * the server runs on a task of its own, held by a Running.
 */
#include <gtest/gtest.h>

#include <deque>
#include <future>

#include "plugin/uiserver/test_support.h"
#include "plugin/uiserver/uiserver.h"

namespace tellora::plugin::uiserver {
namespace {

using testing::FakeSenders;
using testing::FakeUsers;
using testing::kGenerous;
using testing::TestLog;

constexpr auto kShort = std::chrono::milliseconds(1);
// Longer than kGenerous: a wait that a stop token does not cut short fails the test.
constexpr auto kLong = std::chrono::seconds(60);
// Run logs this once as it returns, whatever ended its loop.
const std::string kStopped = "main context has been cancelled. Stopping uiServer";
const std::string kTimeoutTrace = "ReadFrom - Timeout while reading buffer and the error is ";

// Runs the server on a task of its own.
class Running {
 public:
  // The task keeps a reference to the server, so the server must outlive this object.
  Running(Server& server, syncflag::Flag& flag)
      : flag_(flag), done_(std::async(std::launch::async, [&server] { server.Run(); })) {}
  // A wait of zero seconds only asks whether the task has ended. done_ is destroyed after this
  // body and, coming from std::async, blocks until Run returns; without the flag a failed ASSERT
  // would leave the test hanging there.
  ~Running() {
    if (done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      flag_.Set();  // lets a failed test end once the server next looks at the flag
    }
  }
  // True when Run returned within kGenerous.
  bool Ended() { return done_.wait_for(kGenerous) == std::future_status::ready; }

 private:
  syncflag::Flag& flag_;
  std::future<void> done_;
};

// --- Failure paths, played by a scripted network. ---

struct ReadStep {
  // kCutDatagram delivers the same bytes as kDatagram, but marked as truncated.
  enum Kind { kTimeout, kError, kDatagram, kCutDatagram } kind;
};

// How one socket behaves, from the listen to its last read. A default plan succeeds at each step
// and stops the server at its first read. Since a read past the end of `reads` sets the flag, a
// plan that is to be followed by another must fail somewhere.
struct SocketPlan {
  bool listenFails = false;
  bool writeBufferFails = false;
  bool deadlineFails = false;
  std::vector<ReadStep> reads = {};
};

// Hands out sockets as planned and writes down every call. Once the plans have run out it sets
// the flag at the next failure or read: a listen then fails, a read times out.
class ScriptedNetwork {
 public:
  ScriptedNetwork(std::vector<SocketPlan> plans, syncflag::Flag& flag)
      : plans_(plans.begin(), plans.end()), flag_(flag) {}

  // The listener keeps a pointer to this network, which must therefore outlive the server. The
  // endpoint asked for is ignored.
  Listener AsListener() {
    return [this](const Endpoint&) { return Listen(); };
  }
  std::string Transcript() const { return transcript_; }

 private:
  // A failure of the last planned socket brings the stop token with it.
  void NoteFailure(const std::string& word) {
    Note(word);
    // Listen has already taken this socket's plan off the queue, so empty means it was the last.
    // The flag is set before the failure is returned, so the server's retry wait starts with the
    // stop already requested.
    if (plans_.empty()) flag_.Set();
  }
  // Being nested, the class may use the network's private Note, NoteFailure and flag_.
  class Socket;

  Result<SocketPtr> Listen();
  void Note(const std::string& word) { transcript_ += (transcript_.empty() ? "" : " ") + word; }

  std::deque<SocketPlan> plans_;
  syncflag::Flag& flag_;
  std::string transcript_;  // only the server's task writes it while it runs
};

// Plays one SocketPlan and notes its calls as words, where a trailing "!" marks a setup step that
// failed as planned. LocalEndpoint leaves no word.
class ScriptedNetwork::Socket : public DatagramSocket {
 public:
  Socket(ScriptedNetwork& network, SocketPlan plan) : network_(network), plan_(std::move(plan)) {}

  Status SetWriteBuffer(int bytes) override {
    // The server passes kMaxReplyBytes; with the number spelled out here, a change of that
    // constant shows as a failure.
    EXPECT_EQ(bytes, 65507);
    if (!plan_.writeBufferFails) {
      network_.Note("buffer");
      return {};
    }
    network_.NoteFailure("buffer!");
    return Fail("no buffer");
  }
  Status SetReadDeadline(std::chrono::milliseconds) override {
    if (!plan_.deadlineFails) {
      network_.Note("deadline");
      return {};
    }
    network_.NoteFailure("deadline!");
    return Fail("no deadline");
  }
  // TryReadFrom is not overridden, so the further reads of a round go to the base class and leave
  // no word in the transcript.
  tl::expected<Datagram, ReadError> ReadFrom(std::span<char> buffer) override {
    EXPECT_EQ(buffer.size(), kReceiveBufferBytes);
    // The script is over. The answer is a timeout, which the server traces before it looks at the
    // flag and ends; so a case with two planned timeouts expects three trace entries.
    if (next_ == plan_.reads.size()) {
      network_.Note("read:stop");
      network_.flag_.Set();
      return tl::unexpected(ReadError{true, Error("timed out")});
    }
    switch (plan_.reads[next_++].kind) {
      case ReadStep::kTimeout:
        network_.Note("read:timeout");
        return tl::unexpected(ReadError{true, Error("timed out")});
      case ReadStep::kError:
        network_.Note("read:error");
        // With `timeout` false the server gives up the socket and listens again; with true it
        // would read on from the same one.
        return tl::unexpected(ReadError{false, Error("connection refused")});
      case ReadStep::kDatagram:
      case ReadStep::kCutDatagram:
        network_.Note("read:datagram");
        break;
    }
    const std::string_view request = "/eventList/alice\n[]";
    std::copy(request.begin(), request.end(), buffer.begin());
    // The switch has already moved next_ on, so the step being played is the one before it.
    const bool cut = plan_.reads[next_ - 1].kind == ReadStep::kCutDatagram;
    return Datagram{request.size(), cut, {kLoopbackAddress, 50000}};
  }
  Status WriteTo(std::string_view, const Endpoint&) override {
    network_.Note("write");
    return {};
  }
  Endpoint LocalEndpoint() const override { return {kLoopbackAddress, 49151}; }
  void Close() override {
    // Only the first close is noted, so a repeated one does not change the transcript.
    if (!closed_) network_.Note("close");
    closed_ = true;
  }

 private:
  ScriptedNetwork& network_;
  const SocketPlan plan_;
  std::size_t next_ = 0;
  bool closed_ = false;
};

Result<SocketPtr> ScriptedNetwork::Listen() {
  if (plans_.empty()) {
    Note("listen:stop");
    // Set before the failure is returned, so the wait that follows ends at once even when it is
    // kLong.
    flag_.Set();
    return Fail("address in use");
  }
  SocketPlan plan = plans_.front();
  plans_.pop_front();
  Note(plan.listenFails ? "listen!" : "listen");
  // Unlike the failures of a socket, this one leaves the flag alone even when the plan was the
  // last; the next call finds no plan and sets it.
  if (plan.listenFails) return Fail("address in use");
  return std::make_unique<Socket>(*this, std::move(plan));
}

struct Entry {
  const log::LogLevel* level;
  std::string message;
  int count;
};

// retryWait is part of the expectation. kShort is for waits that must run out; kLong is for cases
// where the server must go on without waiting or a stop must cut the wait short, as a full wait
// would outlast kGenerous.
struct FailureCase {
  std::string name;
  std::vector<SocketPlan> plans;
  std::chrono::milliseconds retryWait;
  std::string transcript;
  std::vector<Entry> entries;  // all of them
};

TEST(ServerRun, FailurePaths) {
  const SocketPlan good;
  // The message has no "(held by ...)" at its end: the server adds that only for errors
  // IsAddressInUse recognises, and the scripted one is expected not to be among them.
  const Entry listenFailed{&log::kError, "ListenUDP address in use", 1};
  const Entry lastTimeout{&log::kTrace, kTimeoutTrace + "timed out", 1};
  const Entry stopped{&log::kInfo, kStopped, 1};
  // A transcript lists the calls in order. In the first case "listen!" is the planned failure;
  // after the wait the good plan's socket opens, gets its buffer size and deadline, stops the
  // server at its first read, and is closed before Run returns.
  const std::vector<FailureCase> cases = {
      {"a failed listen is retried after the wait",
       {{.listenFails = true}, good},
       kShort,
       "listen! listen buffer deadline read:stop close",
       {listenFailed, lastTimeout, stopped}},
      {"a send buffer failure closes, waits and listens again",
       {{.writeBufferFails = true}, good},
       kShort,
       "listen buffer! close listen buffer deadline read:stop close",
       {{&log::kError, "SetWriteBuffer no buffer", 1}, lastTimeout, stopped}},
      {"a read deadline failure waits, closes and listens again",
       {{.deadlineFails = true}, good},
       kShort,
       "listen buffer deadline! close listen buffer deadline read:stop close",
       {{&log::kError, "SetReadDeadline no deadline", 1}, lastTimeout, stopped}},
      {"a read error closes and listens again at once",
       {{.reads = {{ReadStep::kError}}}, good},
       kLong,
       "listen buffer deadline read:error close listen buffer deadline read:stop close",
       {{&log::kError, "ReadFrom connection refused", 1}, lastTimeout, stopped}},
      {"timeouts keep the socket",
       {{.reads = {{ReadStep::kTimeout}, {ReadStep::kTimeout}}}},
       kLong,
       "listen buffer deadline read:timeout read:timeout read:stop close",
       {{&log::kTrace, kTimeoutTrace + "timed out", 3}, stopped}},
      {"datagrams are answered, cut ones ignored",
       {{.reads = {{ReadStep::kCutDatagram}, {ReadStep::kDatagram}}}},
       kLong,
       "listen buffer deadline read:datagram read:datagram write read:stop close",
       {lastTimeout, stopped}},
      {"a stop token ends the wait after a failed listen",
       {},
       kLong,
       "listen:stop",
       {listenFailed, stopped}},
      {"a stop token ends the wait after a failed send buffer",
       {{.writeBufferFails = true}},
       kLong,
       "listen buffer! close",
       {{&log::kError, "SetWriteBuffer no buffer", 1}, stopped}},
      {"a stop token ends the wait after a failed read deadline",
       {{.deadlineFails = true}},
       kLong,
       "listen buffer deadline! close",
       {{&log::kError, "SetReadDeadline no deadline", 1}, stopped}},
  };
  for (const auto& c : cases) {
    syncflag::Flag flag;
    TestLog log;
    ScriptedNetwork network(c.plans, flag);
    // Owner 0 makes each sender root, so the scripted request of "alice" passes the sender check
    // although the user table is empty.
    Options options{.readDeadline = kLong,
                    .retryWait = c.retryWait,
                    .listen = network.AsListener(),
                    .senders = std::make_shared<FakeSenders>(0),
                    .users = std::make_shared<FakeUsers>(std::map<std::string, uid_t>{})};
    Server server(testing::MemoryQueue(log.log), MakeChan<std::string>(10), 49151, flag, log.log,
                  std::nullopt, std::move(options));
    {
      // The inner scope destroys Running, and so waits for the task, before the transcript and the
      // log are read below.
      Running running(server, flag);
      ASSERT_TRUE(running.Ended()) << c.name;
    }
    EXPECT_EQ(network.Transcript(), c.transcript) << c.name;
    // The sum must equal the size of the log, so an entry that the case does not list fails it
    // just as a missing one does.
    int total = 0;
    for (const auto& entry : c.entries) {
      EXPECT_EQ(log.writer->CountExact(*entry.level, entry.message), entry.count)
          << c.name << ": " << entry.message;
      total += entry.count;
    }
    EXPECT_EQ(log.writer->Size(), total) << c.name << "\n" << log.writer->All();
  }
}

// --- The real socket. ---

class ServerOnLoopback : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, which the test then reads from Port(). Options the
  // test does not name keep their defaults.
  std::unique_ptr<Server> MakeServer(std::uint16_t port, Options options) {
    return std::make_unique<Server>(testing::MemoryQueue(log.log), MakeChan<std::string>(10), port,
                                    flag, log.log, std::nullopt, std::move(options));
  }
  // Asked through Eventually because the server logs from its own task, at a moment the test
  // cannot know.
  bool Logged(const log::LogLevel& level, const std::string& prefix) {
    return testing::Eventually([&] { return log.writer->CountStarting(level, prefix) > 0; });
  }

  // Held by the fixture, so both outlive the server and the Running of a test body.
  syncflag::Flag flag;
  TestLog log;
};

TEST_F(ServerOnLoopback, StopsAfterTheFlagIsSet) {
  // The flag is looked at between reads, not during one, so the deadline bounds how long a stop
  // can go unnoticed while no datagram comes.
  auto server = MakeServer(0, {.readDeadline = std::chrono::milliseconds(50)});
  Running running(*server, flag);
  // Run sets the port once its socket is open and puts it back to 0 after closing it, so a port
  // other than 0 means the server can be reached.
  ASSERT_TRUE(testing::Eventually([&] { return server->Port() != 0; }));
  const std::uint16_t port = server->Port();
  // A traced timeout shows that the server was already in its read loop when the flag is set.
  ASSERT_TRUE(Logged(log::kTrace, kTimeoutTrace + "read udp 127.0.0.1:" + std::to_string(port)));
  flag.Set();
  ASSERT_TRUE(running.Ended());
  EXPECT_EQ(log.writer->CountExact(log::kInfo, kStopped), 1);
  EXPECT_EQ(server->Port(), 0);
  // Binding the port again works only if Run has let go of it.
  EXPECT_TRUE(ListenUDP({kLoopbackAddress, port})) << "the socket was closed";
}

TEST_F(ServerOnLoopback, TokenSetBeforeRunStopsItWithoutWaitingForARead) {
  // The flag is checked before the first read. Were a read started, this deadline would keep Run
  // going past kGenerous and fail the test.
  auto server = MakeServer(0, {.readDeadline = kLong});
  flag.Set();
  Running running(*server, flag);
  ASSERT_TRUE(running.Ended());
  EXPECT_EQ(log.writer->CountExact(log::kInfo, kStopped), 1);
}

// The entry names the holder: whoever holds the port meanwhile takes the trays' polls.
TEST_F(ServerOnLoopback, TakenPortIsRetriedAndStillStopsPromptly) {
  auto holder = ListenUDP({kLoopbackAddress, 0});
  ASSERT_TRUE(holder);
  const std::uint16_t port = (*holder)->LocalEndpoint().port;
  // With so long a wait between attempts, the server tries the port once before the flag is set.
  // That is why the entry is counted exactly once, and why ending in time shows that the stop cuts
  // the wait short.
  auto server = MakeServer(port, {.retryWait = kLong});
  Running running(*server, flag);
  const std::string failed = "ListenUDP listen udp 127.0.0.1:" + std::to_string(port) +
                             ": Address already in use (held by uid " +
                             std::to_string(::geteuid()) + ")";
  ASSERT_TRUE(Logged(log::kError, failed)) << log.writer->All();
  flag.Set();
  ASSERT_TRUE(running.Ended());
  EXPECT_EQ(log.writer->CountExact(log::kError, failed), 1);
  EXPECT_EQ(log.writer->CountExact(log::kInfo, kStopped), 1);
}

TEST_F(ServerOnLoopback, APortHeldByAnotherUserIsLoggedWithTheirUid) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  // `ports` carries the bound port from the child to the test; `release` tells the child that it
  // may exit.
  int ports[2], release[2];
  ASSERT_EQ(::pipe(ports), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = testing::ForkAs(testing::kNobody, [&] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = testing::LoopbackAddress(0);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      // Each exit code names the step that failed: 1 for bind or getsockname, 2 for sending the
      // port, 3 for the release.
      return 1;
    }
    const std::uint16_t port = ntohs(address.sin_port);
    char done = 0;
    if (::write(ports[1], &port, sizeof port) != sizeof port) return 2;
    return ::read(release[0], &done, 1) == 1 ? 0 : 3;
  });
  std::uint16_t port = 0;
  // Blocks until the child has bound its socket, so the server cannot get the port first.
  ASSERT_EQ(::read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  {
    auto server = MakeServer(port, {.retryWait = kLong});
    Running running(*server, flag);
    // EXPECT rather than ASSERT until the release below: leaving the test here would leave the
    // child blocked in its read, still holding the port.
    EXPECT_TRUE(Logged(log::kError, "ListenUDP listen udp 127.0.0.1:" + std::to_string(port) +
                                        ": Address already in use (held by uid 65534)"))
        << log.writer->All();
    flag.Set();
    EXPECT_TRUE(running.Ended());
  }
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  EXPECT_EQ(testing::ExitStatus(holder), 0);
  for (int fd : {ports[0], ports[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace tellora::plugin::uiserver
