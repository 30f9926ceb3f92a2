// The D-Bus sources against real buses: a private dbus-daemon as the session bus with a
// stand-in screen saver and notification server, a second one as the system bus with a
// stand-in logind.
#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "tray/quiet/interruption_state.h"
#include "tray/quiet/test_support_linux.h"

namespace tellora::tray::quiet {
namespace {

using testing::AnswerWatch;
using testing::Flag;
using testing::PrivateBus;
using testing::ScopedVariable;
using testing::StandIn;

// The watcher appends a bracketed reason to each of these four texts, so the tests match them as
// prefixes and add as much of the reason as they care about, such as " (no system bus: ".
constexpr const char* kLockLine =
    "quiet delivery: the session lock (logind LockedHint) cannot be read";
constexpr const char* kSaverLine =
    "quiet delivery: the screen saver (org.freedesktop.ScreenSaver) cannot be read";
constexpr const char* kInhibitedLine =
    "quiet delivery: do-not-disturb (org.freedesktop.Notifications Inhibited) cannot be read";
constexpr const char* kFullScreenLine =
    "quiet delivery: the active window's full-screen state (X11) cannot be read";

// Gives the text HoldReason is expected to return while only this flag holds. The switch has no
// default, and the locked case breaks to the return below it, so every path returns a value.
std::string ReasonOf(Flag flag) {
  switch (flag) {
    case Flag::kScreenSaverActive:
      return "screen saver active";
    case Flag::kNotificationsInhibited:
      return "do not disturb";
    case Flag::kSessionLocked:
      break;
  }
  return "screen locked";
}

// The names become the suffixes of parameterized tests, where gtest accepts only letters, digits
// and underscores, so the reason texts with their spaces would not do.
std::string NameOf(Flag flag) {
  switch (flag) {
    case Flag::kScreenSaverActive:
      return "ScreenSaver";
    case Flag::kNotificationsInhibited:
      return "NotificationsInhibited";
    case Flag::kSessionLocked:
      break;
  }
  return "SessionLocked";
}

const char* LineOf(Flag flag) {
  switch (flag) {
    case Flag::kScreenSaverActive:
      return kSaverLine;
    case Flag::kNotificationsInhibited:
      return kInhibitedLine;
    case Flag::kSessionLocked:
      break;
  }
  return kLockLine;
}

// With neither bus nor a display, the four sources must each fail to read, log one line and hold
// nothing.
TEST(NoDesktopTest, EverySourceMayInterruptAndIsLoggedOnce) {
  testing::NoBuses noBuses;
  ScopedVariable display("DISPLAY", nullptr);
  tellora::testing::TestLog log;
  auto state = testing::WatchDesktopInto(log.log);
  const auto& writer = *log.writer;
  // Waiting for all four lines first gives the check of HoldReason its meaning: without it, an
  // empty answer could just mean that the sources had not been tried yet.
  ASSERT_TRUE(testing::Eventually([&] { return writer.Count("cannot be read") == 4; }))
      << writer.All();

  EXPECT_EQ(state->HoldReason(), std::nullopt);
  // The bus lines are compared only up to the colon, as what follows is the error's own text. The
  // display line further down has a fixed reason and is compared whole.
  EXPECT_EQ(writer.CountStarting(log::kInfo, std::string(kLockLine) + " (no system bus: "), 1);
  EXPECT_EQ(writer.CountStarting(log::kInfo, std::string(kSaverLine) + " (no session bus: "), 1);
  EXPECT_EQ(writer.CountStarting(log::kInfo, std::string(kInhibitedLine) + " (no session bus: "),
            1);
  EXPECT_EQ(writer.CountExact(log::kInfo, std::string(kFullScreenLine) +
                                              " (no DISPLAY); it does not hold messages back"),
            1);
}

// Both buses and their stand-ins, ready before the watcher starts.
class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto* bus : {&systemBus_, &sessionBus_}) {
      auto started = PrivateBus::Start();
      ASSERT_TRUE(started) << started.error().Text();
      *bus = std::move(*started);
    }
    // sd-bus finds its buses through these two variables, so they must be set before
    // StartWatching. They are optionals because the addresses are known only once the daemons run.
    systemVariable_.emplace("DBUS_SYSTEM_BUS_ADDRESS", systemBus_.address.c_str());
    sessionVariable_.emplace("DBUS_SESSION_BUS_ADDRESS", sessionBus_.address.c_str());
    auto logind = StandIn::Connect(systemBus_.address);
    ASSERT_TRUE(logind) << logind.error().Text();
    logind_ = std::move(*logind);
    auto desktop = StandIn::Connect(sessionBus_.address);
    ASSERT_TRUE(desktop) << desktop.error().Text();
    desktop_ = std::move(*desktop);
  }

  // Kept out of SetUp so that a test can first decide what is served, and so whether the watcher
  // meets a service at its start or later. The session id has to be in the environment before the
  // watcher is made.
  void StartWatching(const char* sessionId = testing::kSessionId) {
    sessionId_.emplace("XDG_SESSION_ID", sessionId);
    state_ = testing::WatchDesktopInto(log_.log);
    answers_.emplace(*state_);
  }

  StandIn& ServiceOf(Flag flag) { return flag == Flag::kSessionLocked ? *logind_ : *desktop_; }

  void Pump() {
    logind_->Pump();
    desktop_->Pump();
  }
  bool WaitFor(const std::optional<std::string>& reason) {
    return answers_->WaitFor(reason, [this] { Pump(); });
  }
  // Is satisfied by one line or more. A test that needs exactly one checks Lines afterwards.
  bool WaitForLine(const std::string& start) {
    return testing::Eventually([&] { return log_.writer->CountStarting(log::kInfo, start) > 0; },
                               [this] { Pump(); });
  }
  int Lines(const std::string& start) const {
    return log_.writer->CountStarting(log::kInfo, start);
  }

  // Without a display the full-screen source cannot read the real desktop of whoever runs the
  // tests and add a hold reason of its own.
  ScopedVariable display_{"DISPLAY", nullptr};
  PrivateBus systemBus_;
  PrivateBus sessionBus_;
  std::optional<ScopedVariable> systemVariable_;
  std::optional<ScopedVariable> sessionVariable_;
  std::optional<ScopedVariable> sessionId_;
  std::unique_ptr<StandIn> logind_;
  std::unique_ptr<StandIn> desktop_;
  // Declared before state_ so that it outlives the watcher, which may still write a line while it
  // stops.
  tellora::testing::TestLog log_;
  std::unique_ptr<InterruptionState> state_;
  std::optional<AnswerWatch> answers_;  // last: unsubscribes first
};

struct SignalCase {
  Flag flag;
  bool invalidate;  // the change names the property without its value
};

class FlagSignalTest : public BusTest, public ::testing::WithParamInterface<SignalCase> {};

// The flag is already set when the watcher starts, so the first hold must come from the initial
// read and not from a change signal. The two later changes must arrive through signals.
TEST_P(FlagSignalTest, HoldsFromStartThenFollowsTheService) {
  const auto [flag, invalidate] = GetParam();
  const std::string reason = ReasonOf(flag);
  ASSERT_TRUE(ServiceOf(flag).Serve(flag, true));
  StartWatching();
  ASSERT_TRUE(WaitFor(reason));

  // Taken before the change, so that a greater count afterwards proves the subscriber was called
  // for it. The exact number is left open.
  const int calls = answers_->Calls();
  ASSERT_TRUE(ServiceOf(flag).Set(flag, false, invalidate));
  ASSERT_TRUE(WaitFor(std::nullopt));
  EXPECT_GT(answers_->Calls(), calls);

  ASSERT_TRUE(ServiceOf(flag).Set(flag, true, invalidate));
  ASSERT_TRUE(WaitFor(reason));
  // Only this flag's line is counted, because the services this case does not serve may log lines
  // of their own.
  EXPECT_EQ(Lines(LineOf(flag)), 0) << log_.writer->All();
}

// Inhibited shows why both forms are run: a change that carries the value is taken straight from
// the signal, while an invalidated property makes the source read it again. The second form gets a
// name such as NotificationsInhibitedByInvalidation.
INSTANTIATE_TEST_SUITE_P(EachFlag, FlagSignalTest,
                         ::testing::Values(SignalCase{Flag::kScreenSaverActive, false},
                                           SignalCase{Flag::kNotificationsInhibited, false},
                                           SignalCase{Flag::kNotificationsInhibited, true},
                                           SignalCase{Flag::kSessionLocked, false},
                                           SignalCase{Flag::kSessionLocked, true}),
                         [](const auto& test) {
                           return NameOf(test.param.flag) +
                                  (test.param.invalidate ? "ByInvalidation" : "");
                         });

class ServiceAppearanceTest : public BusTest, public ::testing::WithParamInterface<Flag> {};

TEST_P(ServiceAppearanceTest, ReadWhenItAppearsAndReleasedWhenItLeaves) {
  const Flag flag = GetParam();
  const std::string reason = ReasonOf(flag);
  StartWatching();
  ASSERT_TRUE(WaitForLine(LineOf(flag)));  // its absence at start was noticed
  EXPECT_EQ(state_->HoldReason(), std::nullopt);

  // The service appears with its flag already true and no change follows, so the watcher has to
  // notice the new service and read it by itself.
  ASSERT_TRUE(ServiceOf(flag).Serve(flag, true));
  ASSERT_TRUE(WaitFor(reason));
  ASSERT_TRUE(ServiceOf(flag).Leave(flag));
  ASSERT_TRUE(WaitFor(std::nullopt));
  // A second appearance shows that the watcher still follows the name after its owner has left
  // once.
  ASSERT_TRUE(ServiceOf(flag).Serve(flag, true));
  ASSERT_TRUE(WaitFor(reason));
  // Still the single line from the start: the service's leaving in between lifted the hold without
  // logging another.
  EXPECT_EQ(Lines(LineOf(flag)), 1) << log_.writer->All();
}

INSTANTIATE_TEST_SUITE_P(EachService, ServiceAppearanceTest,
                         ::testing::Values(Flag::kScreenSaverActive, Flag::kNotificationsInhibited,
                                           Flag::kSessionLocked),
                         [](const auto& test) { return NameOf(test.param); });

TEST_F(BusTest, AServiceThatCannotAnswerNeverHoldsAndIsLoggedOnce) {
  // A notification server without Inhibited, and a logind that does not know the session.
  ASSERT_TRUE(desktop_->OwnNameOnly(Flag::kNotificationsInhibited));
  // The lock is served as true, so it is only the unknown session id that keeps it from holding.
  ASSERT_TRUE(logind_->Serve(Flag::kSessionLocked, true));
  StartWatching("99");
  ASSERT_TRUE(WaitForLine(std::string(kLockLine) + " (No session '99' known)"));
  ASSERT_TRUE(WaitForLine(kInhibitedLine));

  // Leaving and coming back fails the same way again, and is not logged again.
  ASSERT_TRUE(desktop_->Leave(Flag::kNotificationsInhibited));
  ASSERT_TRUE(desktop_->OwnNameOnly(Flag::kNotificationsInhibited));
  ASSERT_TRUE(desktop_->Serve(Flag::kScreenSaverActive, true));  // a barrier: read after those
  // Neither of the other two flags can be read, so this reason can come only from the screen
  // saver. The counts below are meaningful only after this wait.
  ASSERT_TRUE(WaitFor("screen saver active"));
  EXPECT_EQ(Lines(kLockLine), 1);
  EXPECT_EQ(Lines(kInhibitedLine), 1);
}

TEST_F(BusTest, SignalsOfOtherPeersAreNotBelieved) {
  auto impostor = StandIn::Connect(sessionBus_.address);
  ASSERT_TRUE(impostor) << impostor.error().Text();
  ASSERT_TRUE(desktop_->Serve(Flag::kScreenSaverActive, false));
  ASSERT_TRUE(desktop_->Serve(Flag::kNotificationsInhibited, false));
  StartWatching();
  // Both read: only then is the owner known and a signal of another peer told apart.
  ASSERT_TRUE(desktop_->Set(Flag::kNotificationsInhibited, true));
  ASSERT_TRUE(WaitFor("do not disturb"));
  // Back to no hold, so that the last wait of the test can be met only by the change made after
  // the impostor's signal.
  ASSERT_TRUE(desktop_->Set(Flag::kNotificationsInhibited, false));
  ASSERT_TRUE(WaitFor(std::nullopt));

  ASSERT_TRUE((*impostor)->Impersonate(Flag::kScreenSaverActive, true));
  ASSERT_TRUE((*impostor)->RoundTrip());  // the bus has passed the impostor's signal on
  // The owner's next signal arrives after it; had the impostor's been believed, the screen
  // saver would outrank do-not-disturb.
  ASSERT_TRUE(desktop_->Set(Flag::kNotificationsInhibited, true));
  ASSERT_TRUE(WaitFor("do not disturb"));
}

TEST_F(BusTest, ABusThatClosesReleasesItsHolds) {
  ASSERT_TRUE(desktop_->Serve(Flag::kScreenSaverActive, true));
  StartWatching();
  ASSERT_TRUE(WaitFor("screen saver active"));
  // Killed: a daemon that ends in order first tells that its clients' names are gone.
  sessionBus_.daemon->Stop(SIGKILL);
  ASSERT_TRUE(answers_->WaitFor(std::nullopt));
  EXPECT_EQ(Lines(std::string(kSaverLine) + " (the session bus closed: "), 1) << log_.writer->All();
}

}  // namespace
}  // namespace tellora::tray::quiet
