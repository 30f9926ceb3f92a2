/*
 * Runs a real EventProcessor, with its message task and a real gate, against a recorder that plays
 * the window, the status item and the timer. The test's thread acts as the poll task, so what
 * ProcessEvents does itself, such as actions and history lists, can be checked as soon as Process
 * returns. Boxes and timers come from other tasks and are awaited through channels or a condition
 * variable. The 5-second waits are limits for something that must come; the short ones check that
 * nothing does. The clock stands still unless a test moves it.
 */
#include "tray/events/events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "common/testing/testing.h"
#include "tray/common/message_box_gate.h"
#include "tray/quiet/fake_interruption_state.h"

namespace tellora::tray::events {
namespace {

using namespace std::chrono_literals;
using mainwindow::MessageListItem;

constexpr std::int64_t kNow = 1'700'000'000;

model::UIEvent Message(std::int64_t date, std::string id, std::string icon, bool isNew,
                       model::TextMap extra = {}) {
  model::UIEvent event;
  event.Name = "message";
  event.Date = date;
  event.IsNew = isNew;
  model::TextMap parameters{{"id", std::move(id)}, {"icon", std::move(icon)}, {"text", "hello"}};
  // merge keeps keys that are already there, so extra can add entries but not replace id, icon or
  // text: a "text" passed in extra is ignored and "hello" stays.
  parameters.merge(extra);
  event.Parameters = std::move(parameters);
  return event;
}

model::UIEvent Control(std::string name) {
  model::UIEvent event;
  event.Name = std::move(name);
  event.IsNew = true;
  return event;
}

// Records what event processing did to the windows, the status item and the timer; the
// gate is real.
struct Recorder final : mainwindow::MessageDisplay, StatusItem, scheduler::MessageTimer {
  testing::TestLog log;
  MessageBoxGate gate;
  // Guards lists, actions and timers. hidden and nextConfiguration are used on the test's own
  // thread and take no lock.
  std::mutex mu;
  std::vector<std::vector<MessageListItem>> lists;
  std::vector<std::string> shown;  // "icon|title|text|reply|id"
  std::vector<std::string> actions;
  std::vector<std::pair<std::string, std::chrono::seconds>> timers;  // guarded by mu
  std::condition_variable timerArmed;
  // Unbounded, so the message task does not block when a test leaves boxes unread.
  Chan<std::string> shownChan{Chan<std::string>::kUnbounded};
  Result<config::Configuration> nextConfiguration = config::Configuration{};
  bool hidden = false;
  quiet::FakeInterruptionState quiet;
  // Atomic because a test moves the clock while the message task reads it.
  std::atomic<std::int64_t> now{kNow};
  Chan<int> heldCounts{Chan<int>::kUnbounded};

  void Act(std::string what) {
    std::lock_guard lock(mu);
    actions.push_back(std::move(what));
  }
  // The timers armed so far, once at least `count` were (the message task arms them on a
  // task of its own).
  std::vector<std::pair<std::string, std::chrono::seconds>> Timers(std::size_t count) {
    std::unique_lock lock(mu);
    // The condition is checked before waiting, so a timer armed earlier is found. After 5 seconds
    // the list is returned as it is, which is why callers assert its size.
    timerArmed.wait_for(lock, 5s, [&] { return timers.size() >= count; });
    return timers;
  }
  // Whether the status item was told, within a generous bound, that `count` messages are held.
  bool HeldCountBecomes(int count) {
    // Counts that differ are consumed and skipped, so waiting for 2 passes over a 1. The 5 seconds
    // start anew with each count.
    while (std::optional<int> shownCount = heldCounts.ReceiveFor(5s)) {
      if (*shownCount == count) return true;
    }
    return false;
  }
  std::vector<std::string> Actions() {
    std::lock_guard lock(mu);
    return actions;
  }

  // The windows.
  void SetMessageList(std::vector<MessageListItem> list) override {
    std::lock_guard lock(mu);
    lists.push_back(std::move(list));
  }
  void MessageBoxShow(const std::string& icon, const std::string& title, const std::string& text,
                      bool reply, const std::string& id, const std::vector<std::string>&) override {
    shownChan.Send(icon + "|" + title + "|" + text + "|" + (reply ? "reply" : "-") + "|" + id);
  }
  void SetHiddenMode(bool h) override { Act(h ? "hide" : "show"); }
  void SetHeldCount(int count) override { heldCounts.Send(count); }
  // The status item.
  bool HiddenMode() const override { return hidden; }
  void SetHiddenModeFlag(bool h) override { hidden = h; }
  void Refresh(std::shared_ptr<const config::Configuration>, std::stop_source, PopoverChan&,
               MenuChan&) override {
    Act("refresh");
  }
  void Quit(std::stop_source) override { Act("quit"); }
  // The timer.
  void SetGlobalTimer(std::string_view id, std::chrono::seconds span,
                      const scheduler::Callback&) override {
    {
      // The callback is dropped, so a timer does not free the gate in these tests; the next box
      // needs a "close" event. The lock ends before the notify, letting the woken test take it at
      // once.
      std::lock_guard lock(mu);
      timers.emplace_back(std::string(id), span);
    }
    timerArmed.notify_all();
  }
  void StopGlobalTimer(std::string_view) override { Act("stopGlobalTimer"); }

  // Hands out pointers to this object itself, so it must not move while a processor uses them. The
  // delay is zero, to keep new events from pausing for the default second.
  Dependencies Make(std::int64_t urgencyWindowMinutes) {
    return Dependencies{.log = log.log,
                        .userName = "ann",
                        .window = this,
                        .statusItem = this,
                        .gate = &gate,
                        .timer = this,
                        .loadConfiguration = [this] { return nextConfiguration; },
                        .restartApp = [this] { Act("restart"); },
                        .nowSeconds = [this] { return now.load(); },
                        .interruption = &quiet,
                        .urgencyWindowMinutes = urgencyWindowMinutes,
                        .processEventDelay = 0ms};
  }
};

struct Fixture {
  explicit Fixture(std::int64_t urgencyWindowMinutes = config::kDefaultUrgencyWindowMinutes)
      : processor(rec.Make(urgencyWindowMinutes)) {}

  // Declared before the processor and so destroyed after it: the processor's tasks may call the
  // recorder until its destructor has joined them.
  Recorder rec;
  EventProcessor processor;
  std::stop_source stop;
  PopoverChan popover{0};
  MenuChan menu{MenuChan::kUnbounded};

  void Process(const std::vector<model::UIEvent>& list,
               std::optional<model::UIEvent> internal = std::nullopt) {
    processor.ProcessEvents(list, internal, stop, popover, menu);
  }
  std::size_t ListCount() {
    std::lock_guard lock(rec.mu);
    return rec.lists.size();
  }
  // At least one list must have been delivered, since back() needs an entry.
  std::vector<MessageListItem> LastList() {
    std::lock_guard lock(rec.mu);
    return rec.lists.back();
  }
};

TEST(ProcessEvents, FirstAnswerFillsTheHistoryEvenWhenEmpty) {
  Fixture f;
  // forceUpdate_ starts as true, so even an empty first answer is delivered; the second call finds
  // it cleared and nothing changed.
  f.Process({});
  ASSERT_EQ(f.ListCount(), 1u);
  EXPECT_TRUE(f.LastList().empty());
  f.Process({});
  EXPECT_EQ(f.ListCount(), 1u);
}

TEST(ProcessEvents, RebuildsOnlyWhenListedMessagesChangeOrAnUpdateIsForced) {
  Fixture f;
  auto a = Message(1000, "a", "message", false);
  auto task = Message(2000, "t", "task", false);
  f.Process({a, task});
  ASSERT_EQ(f.ListCount(), 1u);
  ASSERT_EQ(f.LastList().size(), 1u);  // the task is not listed
  EXPECT_EQ(f.LastList()[0].ID, "a");

  f.Process({a});  // only an unlisted event went away
  EXPECT_EQ(f.ListCount(), 1u);

  auto answered = a;
  answered.Replies = model::TextMap{{"ann", "Yes"}};
  f.Process({answered});  // a reply alone does not rebuild...
  EXPECT_EQ(f.ListCount(), 1u);
  f.processor.ForceUpdate();  // ...the next forced update does
  f.Process({answered});
  ASSERT_EQ(f.ListCount(), 2u);
  EXPECT_TRUE(f.LastList()[0].ReplySent);
  EXPECT_EQ(f.LastList()[0].ReplyText, "Yes");

  auto w = Message(3000, "w", "warning", false,
                   {{"requiresReply", "true"}, {"replyOptions", "Now,Later"}});
  f.Process({answered, w});  // a new listed message
  ASSERT_EQ(f.ListCount(), 3u);
  EXPECT_EQ(f.LastList()[1].ReplyOptions, (std::vector<std::string>{"Now", "Later"}));
  EXPECT_TRUE(f.LastList()[1].RequiresReply);

  f.Process({w});  // a listed message went away
  ASSERT_EQ(f.ListCount(), 4u);
  EXPECT_EQ(f.LastList().size(), 1u);
}

TEST(ProcessEvents, ReadMarkerIsNotASentReplyAndOtherUsersDoNotCount) {
  Fixture f;
  auto read = Message(1, "r", "message", false);
  // The user is ann: her read marker becomes the reply text without counting as sent, and bob's
  // replies are left out.
  read.Replies = model::TextMap{{"ann", "_READ_"}, {"bob", "Yes"}};
  auto other = Message(2, "o", "message", false);
  other.Replies = model::TextMap{{"bob", "No"}};
  f.Process({read, other});
  auto list = f.LastList();
  EXPECT_EQ(list[0].ReplyText, "_READ_");
  EXPECT_FALSE(list[0].ReplySent);
  EXPECT_EQ(list[1].ReplyText, "");
  EXPECT_FALSE(list[1].ReplySent);
}

TEST(MessageTask, ShowsNewMessagesOneAtATimeBehindTheGate) {
  Fixture f;
  f.Process({Message(1, "first", "", true, {{"text", "one"}}),
             Message(2, "second", "task", true, {{"title", "Job"}})});
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), "message|New Message|hello|-|first");
  // The second waits until the first box is read or closed.
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(100ms).has_value());
  f.Process({}, Control("close"));
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), "task|Job|hello|-|second");
  EXPECT_EQ(f.rec.Actions(), (std::vector<std::string>{"stopGlobalTimer"}));
}

TEST(MessageTask, ExpiredMessagesAreListedButNotShown) {
  Fixture f;
  // The first ended a second ago: it gives the gate back by itself, so the second is shown without
  // a "close". The history does not look at ValidTo and lists both.
  f.Process({Message(1, "old", "message", true, {{"ValidTo", std::to_string(kNow - 1)}}),
             Message(2, "new", "message", true, {{"ValidTo", std::to_string(kNow + 30)}})});
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), "message|New Message|hello|-|new");
  EXPECT_EQ(f.LastList().size(), 2u);
  auto timers = f.rec.Timers(1);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0], std::make_pair(std::string("new"), std::chrono::seconds(30)));
}

TEST(MessageTask, ValidToThatIsNotANumberArmsAnAlreadyExpiredTimer) {
  Fixture f;
  f.Process({Message(1, "odd", "message", true, {{"ValidTo", "soon"}})});
  EXPECT_TRUE(f.rec.shownChan.ReceiveFor(5s).has_value());
  auto timers = f.rec.Timers(1);
  ASSERT_EQ(timers.size(), 1u);
  // "soon" counts as 0, so the span is 0 - 1700000000 seconds.
  EXPECT_EQ(timers[0].second, std::chrono::seconds(-kNow));
}

TEST(RefreshConfig, AppliesThePolicyRules) {
  struct Case {
    const char* name;
    bool loads;
    bool newHidden;
    bool wasHidden;
    std::vector<std::string> actions;
    bool hiddenAfter;
    const char* logged;
  };
  // A failed load returns before the hidden flag is set, so hiddenAfter equals wasHidden in the
  // first two rows. A restart takes place when the status item was hidden and the new
  // configuration shows it; the flag is still cleared in that case.
  const std::vector<Case> cases{
      {"load fails", false, false, false, {"quit"}, false, "LoadConfigurationFailed"},
      {"load fails while hidden", false, false, true, {"quit"}, true, "LoadConfigurationFailed"},
      {"policy disables", true, true, false, {"hide"}, true, "tellora policy disabled"},
      {"policy enables",
       true,
       false,
       true,
       {"restart"},
       false,
       "tellora policy enabled, tellora tray getting restarted"},
      {"plain refresh", true, false, false, {"refresh"}, false, "refresh tellora tray config : {"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.rec.hidden = c.wasHidden;
    config::Configuration next;
    next.HiddenMode = c.newHidden;
    f.rec.nextConfiguration = c.loads ? Result<config::Configuration>(next)
                                      : Result<config::Configuration>(Fail("open x: missing"));
    f.Process({}, Control("refreshConfig"));
    EXPECT_EQ(f.rec.Actions(), c.actions) << c.name;
    EXPECT_EQ(f.rec.hidden, c.hiddenAfter) << c.name;
    EXPECT_TRUE(f.rec.log.writer->Has(c.logged)) << c.name;
  }
}

TEST(ProcessEvent, RestartAndUnknownNames) {
  Fixture f;
  f.Process({Control("restart"), Control("somethingElse")});
  EXPECT_EQ(f.rec.Actions(), (std::vector<std::string>{"restart"}));
  // The event is logged before its name is looked at, so the unknown one counts too.
  EXPECT_EQ(f.rec.log.writer->Count("processEvent event {Name:"), 2);
}

TEST(ProcessEvent, AStopRequestSkipsTheEventsButNotTheHistory) {
  Fixture f;
  // The stop skips the effects of the internal event and of both new ones. The history is built
  // outside processEvent, so the message is still listed.
  f.stop.request_stop();
  f.Process({Control("restart"), Message(1, "m", "message", true)}, Control("refreshConfig"));
  EXPECT_TRUE(f.rec.Actions().empty());
  EXPECT_EQ(f.LastList().size(), 1u);
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(50ms).has_value());
}

TEST(ProcessEvent, OldEventsCauseNoAction) {
  Fixture f;
  auto restart = Control("restart");
  // IsNew decides whether an event in the list acts at all; an old "restart" still listed must not
  // restart the tray again.
  restart.IsNew = false;
  f.Process({restart, Message(1, "m", "message", false)});
  EXPECT_TRUE(f.rec.Actions().empty());
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(50ms).has_value());
}

// The end lies span after kNow: 5min gives a ValidTo of 1700000300.
model::UIEvent EndingIn(std::int64_t date, std::string id, std::chrono::seconds span) {
  return Message(date, std::move(id), "message", true,
                 {{"ValidTo", std::to_string(kNow + span.count())}});
}

std::string Shown(const std::string& id, const std::string& icon = "message") {
  return icon + "|New Message|hello|-|" + id;
}

TEST(Hold, KeepsNewMessagesBackWhileTheUserMustNotBeInterruptedThenShowsThemInOrder) {
  Fixture f;
  // Set before the messages come in, or the message task could show one at once.
  f.rec.quiet.Set("full-screen window");
  f.Process({Message(1, "a", "message", true), Message(2, "b", "warning", true)});
  ASSERT_TRUE(f.rec.HeldCountBecomes(2));
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(200ms).has_value());
  // Listed, and still unread: no reply code goes anywhere while they are held.
  ASSERT_EQ(f.LastList().size(), 2u);
  EXPECT_EQ(f.LastList()[0].ReplyText, "");
  EXPECT_EQ(f.rec.log.writer->Count("holding message a: full-screen window"), 1);
  EXPECT_EQ(f.rec.log.writer->Count("holding message b: full-screen window"), 1);

  f.rec.quiet.Set(std::nullopt);
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("a"));
  // The count falls to 0 though b has not been shown: with interruption allowed, b waits for the
  // gate and no longer counts as held.
  EXPECT_TRUE(f.rec.HeldCountBecomes(0));
  EXPECT_TRUE(f.rec.log.writer->Has("pop-ups may interrupt again; held messages to show: 2"));
  // Still one box at a time.
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(100ms).has_value());
  f.Process({}, Control("close"));
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("b", "warning"));
}

TEST(Hold, UrgentMessagesAndCloseEventsGetThrough) {
  Fixture f;
  f.rec.quiet.Set("screen locked");
  // With the default window of 15 minutes, an end in 1 hour is held and one in 5 minutes is shown,
  // ahead of the older message.
  f.Process({EndingIn(1, "later", 1h), EndingIn(2, "soon", 5min)});
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("soon"));
  EXPECT_TRUE(f.rec.log.writer->Has(
      "message soon ends within the urgency window: shown despite screen locked"));
  ASSERT_TRUE(f.rec.HeldCountBecomes(1));  // "later" waits

  // A close event frees the screen while messages are held, and the next urgent one follows.
  f.Process({EndingIn(3, "sooner", 1min)}, Control("close"));
  // The internal close is handled before the list, so the gate is free when this message arrives.
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("sooner"));
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(100ms).has_value());
}

TEST(Hold, AHeldMessageIsShownWhenItsEndComesWithinTheWindow) {
  Fixture f;
  f.rec.quiet.Set("full-screen window");
  // One second outside the 15-minute window. Moving the clock by that second leaves exactly 15
  // minutes, which counts as inside.
  f.Process({EndingIn(1, "m", 15min + 1s)});
  ASSERT_TRUE(f.rec.HeldCountBecomes(1));
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(100ms).has_value());
  // Nothing but the clock changes: the message task's own deadline finds it.
  f.rec.now = kNow + 1;
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("m"));
}

TEST(Hold, TheUrgencyWindowComesFromTheConfiguration) {
  // With a window of 0, an end 5 minutes away is not urgent. The refresh below widens it to 10
  // minutes, and the message already held becomes showable without a new message event.
  Fixture f(0);
  f.rec.quiet.Set("do not disturb");
  f.Process({EndingIn(1, "m", 5min)});
  ASSERT_TRUE(f.rec.HeldCountBecomes(1));
  EXPECT_FALSE(f.rec.shownChan.ReceiveFor(100ms).has_value());

  config::Configuration next;
  next.UrgencyWindowMinutes = 10;
  f.rec.nextConfiguration = next;
  f.Process({}, Control("refreshConfig"));
  EXPECT_EQ(f.rec.shownChan.ReceiveFor(5s), Shown("m"));

  // -1 is replaced by the default of 15 minutes, not by 0, so the message ending in 5 minutes is
  // shown.
  Fixture invalid(-1);
  EXPECT_TRUE(invalid.rec.log.writer->Has(
      "UrgencyWindowInvalid UrgencyWindowMinutes -1 is not between 0 and 527040; using 15"));
  invalid.rec.quiet.Set("do not disturb");
  invalid.Process({EndingIn(1, "m", 5min)});
  EXPECT_EQ(invalid.rec.shownChan.ReceiveFor(5s), Shown("m"));
}

}  // namespace
}  // namespace tellora::tray::events
