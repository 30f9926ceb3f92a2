/*
 * Drives PollClient against UDP servers on loopback and checks what it sends, logs, stores and
 * hands to its callback. Most tests use the fixture's Run, which polls on a second task, counts
 * the callbacks and requests the stop at a chosen one. Where no callback is expected, as with
 * refused polls, the test runs the loop on its own thread and stops it from outside. Recorded
 * calls are read only once the loop has ended.
 */
#include "tray/network/poll_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "common/testing/testing.h"
#include "tray/network/fake_plugin.h"

namespace tellora::tray::network {
namespace {

using namespace std::chrono_literals;
using fakes::Answer;
using fakes::FakePlugin;
using fakes::kGenerous;
using model::UIEvent;
using model::UIMessage;

// Long enough that a pause which should not happen stalls the test.
constexpr auto kLongPause = std::chrono::milliseconds(std::chrono::minutes(1));

// The tests pass the request's index as the date, so an event shows which answer it came from.
UIEvent Message(std::int64_t date) {
  UIEvent event;
  event.Name = "message";
  event.Date = date;
  event.IsNew = true;
  event.Parameters = model::TextMap{{"text", "hello " + std::to_string(date)}};
  return event;
}

UIEvent Ticket(const std::string& title) {
  UIEvent event;
  event.Name = "Ticket";
  event.Parameters = model::TextMap{{"Title", title}};
  return event;
}

UIEvent RefreshConfig() {
  UIEvent event;
  event.Name = "refreshConfig";
  return event;
}

// One call of the processing callback, with what ReplyValues said during it.
struct Call {
  std::vector<UIEvent> events;
  std::optional<UIEvent> internalEvent;
  bool helpDeskChat = false;
  std::string helpDeskChatAuth;
  std::string endpointID;
};

// Holds what a PollClient refers to, so that these objects outlive the client each test makes.
struct PollTest : ::testing::Test {
  testing::TestLog log;
  OutEventsChan outEvents{kOutEventsCapacity};
  std::stop_source stop;
  PopoverChan popoverCh{0};
  MenuChan menuCh{MenuChan::kUnbounded};
  ReplyValues values;
  std::vector<Call> calls;  // written by the loop; read once it has ended
  UserNameSource alice = [] { return Result<std::string>("alice"); };

  PollSettings Settings(const FakePlugin& plugin, std::chrono::milliseconds pause = 1ms) {
    // owners and user keep their defaults: the system's lookup runs and passes, because the fake
    // plugin's socket belongs to this process. replyWait is short, as a request left unanswered
    // costs the test that long.
    return PollSettings{.address = plugin.Address(), .pause = pause, .replyWait = 300ms};
  }

  // Runs the loop until it ends; the callback records each call and requests the stop at
  // call number `stopAfter`. False when the loop did not end in time.
  bool Run(const PollSettings& settings, std::size_t stopAfter, UserNameSource userName = {}) {
    PollClient client(outEvents, values, log.log, userName ? userName : alice, settings);
    auto process = [&](const std::vector<UIEvent>& events, const std::optional<UIEvent>& internal,
                       std::stop_source stopCh, PopoverChan& popover, MenuChan& menu) {
      // Equal stop sources share one stop state, so a stop requested on the callback's copy
      // reaches the loop.
      EXPECT_EQ(stopCh, stop);
      EXPECT_EQ(&popover, &popoverCh);
      EXPECT_EQ(&menu, &menuCh);
      calls.push_back({events, internal, values.HelpDeskChat(), values.HelpDeskChatAuth(),
                       values.EndpointID()});
      // Tests for equality after the push, so a stopAfter of 0 never matches and the stop must
      // come from elsewhere. Run does not clear calls: a test that runs twice must do so, or the
      // count starts too high to match.
      if (calls.size() == stopAfter) stopCh.request_stop();
    };
    // A future from std::async waits for its task when destroyed, so Run cannot return while the
    // loop still uses client or process.
    std::future<void> loop = std::async(
        std::launch::async, [&] { client.clientLoop(stop, popoverCh, menuCh, process); });
    if (loop.wait_for(kGenerous) == std::future_status::ready) {
      stop = std::stop_source{};  // a stop is for good: the next run gets a new one
      return true;
    }
    stop.request_stop();  // let the loop end before its objects go away
    return false;
  }
};

TEST_F(PollTest, EmptyOutEventsSendEmptyArrayAndAnswersReachTheCallback) {
  FakePlugin plugin([](std::size_t index, const std::string&) {
    return Answer(UIMessage{{Message(static_cast<std::int64_t>(index))}, "ep", ""});
  });
  ASSERT_TRUE(Run(Settings(plugin), 3));
  // The stop comes in the third callback, so there are three requests and no fourth.
  EXPECT_EQ(plugin.Requests(), std::vector<std::string>(3, "/eventList/alice\n[]"));
  ASSERT_EQ(calls.size(), 3u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].events, std::vector<UIEvent>{Message(static_cast<std::int64_t>(i))});
    EXPECT_FALSE(calls[i].internalEvent.has_value());
    EXPECT_EQ(calls[i].endpointID, "ep");
  }
  EXPECT_EQ(log.writer->Entries().size(), 0u) << log.writer->All();
}

TEST_F(PollTest, QueuedEventsGoOutTogetherInQueueOrder) {
  const std::vector<UIEvent> queued{Ticket("one"), Ticket("two"), Ticket("three")};
  // Queued before the loop starts, so the first poll finds all three.
  for (const UIEvent& event : queued) ASSERT_TRUE(outEvents.TrySend(event));
  FakePlugin plugin([](std::size_t, const std::string&) { return Answer(UIMessage{}); });
  ASSERT_TRUE(Run(Settings(plugin), 2));

  const std::vector<std::string> requests = plugin.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "/eventList/alice\n" + model::EncodeUIEvents(queued));
  EXPECT_EQ(requests[1], "/eventList/alice\n[]");
  // The growing batch is logged after each event taken.
  EXPECT_EQ(log.writer->Count("outEvents"), 3) << log.writer->All();
  // Sizes 1, 2 and 3: each prefix of the queue must be logged exactly once, which checks the order
  // too.
  for (std::size_t size = 1; size <= queued.size(); ++size) {
    const std::vector<UIEvent> batch(queued.begin(), queued.begin() + size);
    EXPECT_EQ(log.writer->CountExact(log::kInfo, "outEvents " + fmt::Sprintf("%+v", batch)), 1)
        << log.writer->All();
  }
  EXPECT_EQ(log.writer->Count("TRANSACTION_ID"), 3);
}

TEST_F(PollTest, HelpDeskChatAuthAppearingOrGoingMakesOneRefreshConfig) {
  const std::vector<std::string> auths{"", "token", "token", "other", "", ""};
  FakePlugin plugin([&](std::size_t index, const std::string&) -> std::optional<std::string> {
    // The stop in the sixth callback comes first; a request past the list would get no answer.
    if (index >= auths.size()) return std::nullopt;
    return Answer(UIMessage{{}, "ep-" + std::to_string(index), auths[index]});
  });
  ASSERT_TRUE(Run(Settings(plugin), auths.size()));

  // ReplyValues starts without a chat offer, so the first "" changes nothing. "" to "token" and
  // "other" to "" each flip the offer; "token" to "other" changes only the value.
  const std::vector<bool> refresh{false, true, false, false, true, false};
  ASSERT_EQ(calls.size(), auths.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(calls[i].events.empty());
    EXPECT_EQ(calls[i].internalEvent.has_value(), refresh[i]);
    if (calls[i].internalEvent) {
      EXPECT_EQ(*calls[i].internalEvent, RefreshConfig());
    }
    // Stored before the callback runs.
    EXPECT_EQ(calls[i].helpDeskChat, !auths[i].empty());
    EXPECT_EQ(calls[i].helpDeskChatAuth, auths[i]);
    EXPECT_EQ(calls[i].endpointID, "ep-" + std::to_string(i));
  }
}

TEST_F(PollTest, FailedExchangeIsLoggedAndPollingGoesOn) {
  struct Case {
    std::string name;
    std::string badAnswer;
    // Expected "UnmarshalFailed" entries: one only where the answer unzips and its JSON is cut
    // short. The other two fail before any JSON is read.
    int unmarshalEntries;
    std::string error;  // the text logged with "UdpSendFailed", when known
  } cases[] = {
      {"not gzip", "plain bytes", 0, ""},
      {"bad json", gzip::Zip("{\"Events\":").value(), 1, ""},
      {"empty datagram", "", 0, "zero length response"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Log and calls are shared by all cases. Old entries would spoil the counts, and one old call
    // would make the next count 2, past the stopAfter of 1.
    log.writer->Clear();
    calls.clear();
    ASSERT_TRUE(outEvents.TrySend(Ticket("lost")));
    const UIMessage good{{Message(1)}, "ep", ""};
    // The first request gets the bad answer, the second the good one. Only the second reaches the
    // callback, so a stopAfter of 1 takes two requests.
    FakePlugin plugin([&](std::size_t index, const std::string&) {
      return index == 0 ? c.badAnswer : Answer(good);
    });
    ASSERT_TRUE(Run(Settings(plugin), 1));

    const std::vector<std::string> requests = plugin.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "/eventList/alice\n" + model::EncodeUIEvents({Ticket("lost")}));
    EXPECT_EQ(requests[1], "/eventList/alice\n[]") << "a failed poll's events are not resent";
    EXPECT_EQ(log.writer->Count("UdpSendFailed error in sending udp request "), 1)
        << log.writer->All();
    if (!c.error.empty()) {
      EXPECT_EQ(log.writer->CountExact(log::kError,
                                       "UdpSendFailed error in sending udp request " + c.error),
                1);
    }
    EXPECT_EQ(log.writer->Count("UnmarshalFailed error in unmarshalling response "),
              c.unmarshalEntries);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].events, good.Events);
  }
}

TEST_F(PollTest, TimeoutLeadsStraightIntoTheNextPoll) {
  FakePlugin plugin([](std::size_t index, const std::string&) -> std::optional<std::string> {
    // Silence makes the client wait out its 300ms and report a timeout.
    if (index == 0) return std::nullopt;
    return Answer(UIMessage{});
  });
  // A pause after the timeout would hold the second request back for a minute.
  ASSERT_TRUE(Run(Settings(plugin, kLongPause), 1));
  // Two requests but one callback: the poll that timed out had nothing to process.
  EXPECT_EQ(plugin.Requests().size(), 2u);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(log.writer->Has("UdpSendFailed")) << log.writer->All();
}

TEST_F(PollTest, OtherFailurePausesBeforeTheNextPoll) {
  FakePlugin plugin([](std::size_t, const std::string&) { return std::string("not gzip"); });
  // Not through Run: no answer here is ever good, so the callback that requests the stop would not
  // be called.
  PollClient client(outEvents, values, log.log, alice, Settings(plugin, kLongPause));
  std::atomic<int> processed{0};
  std::thread loop([&] {
    client.clientLoop(stop, popoverCh, menuCh,
                      [&](const auto&, const auto&, auto, auto&, auto&) { ++processed; });
  });
  EXPECT_TRUE(plugin.WaitForRequests(1));
  // Time enough for a loop that skipped its pause to send a second request, which the next check
  // would see.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(plugin.Requests().size(), 1u);
  // The stop request ends the pause at once.
  stop.request_stop();
  // Once the loop has ended, the counts below are final.
  loop.join();
  EXPECT_EQ(plugin.Requests().size(), 1u);
  EXPECT_EQ(processed.load(), 0);
  EXPECT_EQ(log.writer->Count("UdpSendFailed"), 1);
}

TEST_F(PollTest, StopDuringAnExchangeEndsTheLoopAfterThatPoll) {
  FakePlugin plugin([&](std::size_t, const std::string&) {
    // Runs on the plugin's thread while the client waits for this reply: after the loop's check
    // for a stop, before the callback.
    stop.request_stop();
    return Answer(UIMessage{{Message(5)}, "", ""});
  });
  // With a stopAfter of 0 only the request above ends the loop. If the pause missed it, the minute
  // would outlast kGenerous and Run would return false.
  ASSERT_TRUE(Run(Settings(plugin, kLongPause), 0));
  EXPECT_EQ(plugin.Requests().size(), 1u);
  ASSERT_EQ(calls.size(), 1u) << "the poll in progress is finished";
  EXPECT_EQ(calls[0].events, std::vector<UIEvent>{Message(5)});
}

TEST_F(PollTest, StopBeforeTheFirstPollSendsNothing) {
  FakePlugin plugin([](std::size_t, const std::string&) { return Answer(UIMessage{}); });
  // Command finds the stop before its first name lookup and returns nullopt, so clientLoop ends
  // without touching the queue.
  stop.request_stop();
  ASSERT_TRUE(Run(Settings(plugin), 0));
  EXPECT_TRUE(plugin.Requests().empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(PollTest, UserNameIsRetriedUntilKnownThenKept) {
  // Counted on the loop's task through the reference, and read here only after Run has seen the
  // loop end.
  int lookups = 0;
  UserNameSource flaky = [&]() -> Result<std::string> {
    if (++lookups == 1) return Fail("user: unknown userid 4242");
    return "bob";
  };
  ASSERT_TRUE(outEvents.TrySend(Ticket("kept")));
  FakePlugin plugin([](std::size_t, const std::string&) { return Answer(UIMessage{}); });
  ASSERT_TRUE(Run(Settings(plugin), 3, flaky));

  // One failure and one success; the three polls that follow use the kept name and ask no more.
  EXPECT_EQ(lookups, 2);
  EXPECT_EQ(log.writer->CountExact(log::kError,
                                   "UserNameFailed error in determining the current "
                                   "user user: unknown userid 4242"),
            1)
      << log.writer->All();
  const std::vector<std::string> requests = plugin.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The ticket queued before the failed lookup is in the first request: the queue is not drained
  // until the name is known.
  EXPECT_EQ(requests[0], "/eventList/bob\n" + model::EncodeUIEvents({Ticket("kept")}));
  EXPECT_EQ(requests[2], "/eventList/bob\n[]");
}

// The system's lookup, counting the questions: each poll asks at least once.
class CountedOwners : public peer::UdpOwners {
 public:
  Result<uid_t> OwnerOf(const peer::Endpoint& socket, const peer::Endpoint& peer) override {
    // Asked outside the lock, which guards only the count. The count rises once the answer is in,
    // so a waiter knows that this many lookups are complete.
    Result<uid_t> owner = system_->OwnerOf(socket, peer);
    std::lock_guard lock(mu_);
    ++asked_;
    changed_.notify_all();
    return owner;
  }
  // False when fewer than `count` lookups finished within kGenerous.
  bool WaitForQuestions(int count) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, kGenerous, [&] { return asked_ >= count; });
  }

 private:
  std::shared_ptr<peer::UdpOwners> system_ = peer::SystemUdpOwners();
  std::mutex mu_;
  std::condition_variable changed_;
  int asked_ = 0;  // guarded by mu_
};

// Another user holding the plugin's address (the plugin stopped, say) hears no poll, no
// reply and no ticket, and the message it offers is not shown; the tray says so once.
TEST_F(PollTest, AStrangerAtThePluginsAddressHearsNothingAndIsNotBelieved) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  // A valid answer with a message, an endpoint and a chat value: if the tray believed it,
  // processed and values would show it.
  fakes::StrangerPlugin stranger(tellora::testing::kNobody,
                                 Answer(UIMessage{{Message(1)}, "ep", "auth"}));
  ASSERT_NE(stranger.Port(), 0);
  ASSERT_TRUE(outEvents.TrySend(Ticket("secret")));
  auto owners = std::make_shared<CountedOwners>();
  // user keeps its default, the effective uid, which is root here. The stranger's uid is therefore
  // neither of the accepted owners.
  PollClient client(
      outEvents, values, log.log, alice,
      {.address = stranger.Address(), .pause = 1ms, .replyWait = 300ms, .owners = owners});
  std::atomic<int> processed{0};
  std::thread loop([&] {
    client.clientLoop(stop, popoverCh, menuCh,
                      [&](const auto&, const auto&, auto, auto&, auto&) { ++processed; });
  });
  // A refused poll asks once, so three questions mean at least three refusals. The single log
  // entry expected below then shows that repeats are held back.
  EXPECT_TRUE(owners->WaitForQuestions(3));
  stop.request_stop();
  loop.join();

  // Stop gives the number of datagrams the child received; -1 would mean that the child failed.
  EXPECT_EQ(stranger.Stop(), 0) << "requests the stranger got";
  EXPECT_EQ(processed.load(), 0);
  EXPECT_EQ(values.EndpointID(), "");
  EXPECT_EQ(
      log.writer->CountExact(log::kError,
                             "NotThePlugin another user holds the plugin's address; no polls "
                             "go there, no answers are taken: " +
                                 stranger.Address() + " belongs to uid 65534: not the plugin"),
      1)
      << log.writer->All();
  EXPECT_FALSE(log.writer->Has("UdpSendFailed")) << log.writer->All();
}

// A takeover (after a plugin restart, say) stops the very next poll; the tray logs it once,
// and again only after the plugin has answered in between.
TEST_F(PollTest, EachTakeoverIsNoticedAtOnceAndLoggedOnce) {
  constexpr uid_t kStranger = 1001;
  // Two questions for a poll the plugin answers (before and after), one for a refused one.
  auto owners = std::make_shared<fakes::ScriptedOwners>(
      std::vector<Result<uid_t>>{0, 0, kStranger, kStranger, 0, 0, kStranger, 0, 0});
  FakePlugin plugin([](std::size_t index, const std::string&) {
    return Answer(UIMessage{{Message(static_cast<std::int64_t>(index))}, "ep", ""});
  });
  PollSettings settings = Settings(plugin);
  settings.owners = owners;
  ASSERT_TRUE(Run(settings, 3));

  // The three refused polls never reached the plugin, so its indexes run 0, 1, 2 without a gap.
  EXPECT_EQ(plugin.Requests().size(), 3u);
  ASSERT_EQ(calls.size(), 3u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].events, std::vector<UIEvent>{Message(static_cast<std::int64_t>(i))});
  }
  // Shows that the script was used up exactly. After its end ScriptedOwners answers root, so an
  // extra question would pass unnoticed elsewhere.
  EXPECT_EQ(owners->Asked().size(), 9u);
  EXPECT_EQ(log.writer->Count("NotThePlugin "), 2) << log.writer->All();
  EXPECT_EQ(log.writer->Count(plugin.Address() + " belongs to uid 1001: not the plugin"), 2);
  EXPECT_FALSE(log.writer->Has("UdpSendFailed")) << log.writer->All();
}

}  // namespace
}  // namespace tellora::tray::network
