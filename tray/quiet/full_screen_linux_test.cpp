// The full-screen source against a real X server (Xvfb), the test playing the window manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/testing/testing.h"
#include "tray/quiet/interruption_state.h"
#include "tray/quiet/test_support_linux.h"

namespace tellora::tray::quiet {
namespace {

using testing::AnswerWatch;
using testing::ScopedVariable;
using testing::VirtualDisplay;
using testing::WindowManagerPart;

// Only the fixed beginning of the line; the bracketed reason after it differs from test to test.
constexpr const char* kLine =
    "quiet delivery: the active window's full-screen state (X11) cannot be read";
const std::vector<std::string> kFullScreen = {"_NET_WM_STATE_FULLSCREEN"};
// Full screen comes second here, so a source that looked only at the first entry of the list would
// miss it.
const std::vector<std::string> kAboveAndFullScreen = {"_NET_WM_STATE_ABOVE",
                                                      "_NET_WM_STATE_FULLSCREEN"};
// A list that is not empty but lacks full screen, so leaving full screen is told by the contents
// and not by the property's absence.
const std::vector<std::string> kAbove = {"_NET_WM_STATE_ABOVE"};

class FullScreenTest : public ::testing::Test {
 protected:
  // DISPLAY must be set before StartWatching, because OpenFullScreenWatch reads it from the
  // environment when the watch is opened.
  void SetUp() override {
    auto display = VirtualDisplay::Start();
    ASSERT_TRUE(display) << display.error().Text();
    display_ = std::move(*display);
    displayVariable_.emplace("DISPLAY", display_.name.c_str());
    auto windowManager = WindowManagerPart::Connect(display_.name);
    ASSERT_TRUE(windowManager) << windowManager.error().Text();
    windowManager_ = std::move(*windowManager);
  }

  void StartWatching() {
    state_ = testing::WatchDesktopInto(log_.log);
    answers_.emplace(*state_);
  }

  // Keeps the three D-Bus sources from reading anything, so a hold in these tests comes from the
  // full-screen source alone.
  testing::NoBuses noBuses_;
  VirtualDisplay display_;
  std::optional<ScopedVariable> displayVariable_;
  std::unique_ptr<WindowManagerPart> windowManager_;
  tellora::testing::TestLog log_;
  std::unique_ptr<InterruptionState> state_;
  std::optional<AnswerWatch> answers_;  // last: unsubscribes first
};

// State and active window are set before the watcher starts, so the first hold tests the initial
// read. The steps after it test the PropertyNotify events.
TEST_F(FullScreenTest, FollowsTheActiveWindowAndItsState) {
  WindowManagerPart& wm = *windowManager_;
  const xcb_window_t first = wm.NewWindow();
  const xcb_window_t second = wm.NewWindow();
  wm.SetStates(first, kAboveAndFullScreen);
  wm.SetActive(first);
  StartWatching();
  ASSERT_TRUE(answers_->WaitFor("full-screen window"));

  struct Step {
    const char* what;
    std::function<void()> act;
    bool fullScreen;
  };
  // The order matters, as each step must flip the answer the one before it left; otherwise WaitFor
  // would be met at once and prove nothing. The first window stays full screen when the second
  // takes over, so the release shows that only the active one counts. In the last step the second
  // window's state is unchanged, so the hold comes back through the activation alone.
  const std::vector<Step> steps = {
      {"the active window leaves full screen", [&] { wm.SetStates(first, kAbove); }, false},
      {"it is full screen again", [&] { wm.SetStates(first, kFullScreen); }, true},
      {"another window becomes active", [&] { wm.SetActive(second); }, false},
      {"the new active window goes full screen", [&] { wm.SetStates(second, kFullScreen); }, true},
      {"no window is active", [&] { wm.SetActive(XCB_NONE); }, false},
      {"the full-screen window is active again", [&] { wm.SetActive(second); }, true},
  };
  // Each step changes the answer, and the subscriber hears of it.
  for (const Step& step : steps) {
    const int calls = answers_->Calls();
    step.act();
    const std::optional<std::string> expected =
        step.fullScreen ? std::optional<std::string>("full-screen window") : std::nullopt;
    ASSERT_TRUE(answers_->WaitFor(expected)) << step.what;
    EXPECT_GT(answers_->Calls(), calls) << step.what;
  }
  EXPECT_EQ(log_.writer->Count(kLine), 0) << log_.writer->All();
}

TEST_F(FullScreenTest, TheTraysOwnWindowTakingTheFocusKeepsFollowingTheOneBefore) {
  WindowManagerPart& wm = *windowManager_;
  const xcb_window_t presentation = wm.NewWindow();
  const xcb_window_t popup = wm.NewWindow();
  // The watcher runs in the test's own process and compares _NET_WM_PID with getpid(), so this
  // makes the pop-up count as one of the tray's windows.
  wm.SetPid(popup, static_cast<std::uint32_t>(::getpid()));
  wm.SetStates(presentation, kFullScreen);
  wm.SetActive(presentation);
  StartWatching();
  ASSERT_TRUE(answers_->WaitFor("full-screen window"));

  // FollowActiveWindow returns early for an own window, leaving active_ and its selected events on
  // the presentation.
  wm.SetActive(popup);  // an urgent pop-up over the presentation takes the focus
  // The presentation is still the one followed: it ending and starting again is seen.
  wm.SetStates(presentation, kAbove);
  ASSERT_TRUE(answers_->WaitFor(std::nullopt));
  wm.SetStates(presentation, kFullScreen);
  // This wait is the one that decides. Had the pop-up been followed, the release above would have
  // come as well, since it has no full-screen state, but nothing would then bring the hold back.
  EXPECT_TRUE(answers_->WaitFor("full-screen window"));
}

// Closing the pop-up leaves no window active until the window manager gives the focus back to
// the presentation: meanwhile the presentation still decides, so that moment lets no held
// message through.
TEST_F(FullScreenTest, ClosingTheTraysOwnWindowOverThePresentationKeepsFollowingIt) {
  WindowManagerPart& wm = *windowManager_;
  const xcb_window_t presentation = wm.NewWindow();
  const xcb_window_t popup = wm.NewWindow();
  wm.SetPid(popup, static_cast<std::uint32_t>(::getpid()));
  wm.SetStates(presentation, kFullScreen);
  wm.SetActive(presentation);
  StartWatching();
  ASSERT_TRUE(answers_->WaitFor("full-screen window"));
  // The watcher reads the active window when it handles the event, not from the event itself. Were
  // the pop-up replaced by no window before that read, ownWindowActive_ would stay false and the
  // case under test would not arise, hence the full round of changes before the next activation.
  wm.SetActive(popup);
  // Once the presentation's leaving full screen is seen, so is the pop-up's activation before it.
  wm.SetStates(presentation, kAbove);
  ASSERT_TRUE(answers_->WaitFor(std::nullopt));
  wm.SetStates(presentation, kFullScreen);
  ASSERT_TRUE(answers_->WaitFor("full-screen window"));

  // With ownWindowActive_ set, finding no active window only reads the presentation's state again;
  // active_ does not move.
  wm.SetActive(XCB_NONE);  // the pop-up closed; the focus is not back yet
  wm.SetStates(presentation, kAbove);
  ASSERT_TRUE(answers_->WaitFor(std::nullopt));
  wm.SetStates(presentation, kFullScreen);
  EXPECT_TRUE(answers_->WaitFor("full-screen window"))
      << "with no window active the presentation was no longer followed: the hold had lifted";
}

TEST_F(FullScreenTest, AServerThatEndsReleasesTheHold) {
  WindowManagerPart& wm = *windowManager_;
  const xcb_window_t window = wm.NewWindow();
  wm.SetStates(window, kFullScreen);
  wm.SetActive(window);
  StartWatching();
  ASSERT_TRUE(answers_->WaitFor("full-screen window"));
  // The closed connection makes Dispatch report the source as unreadable, which must lift the hold
  // as well as log the line.
  display_.server->Stop();
  ASSERT_TRUE(answers_->WaitFor(std::nullopt));
  EXPECT_EQ(log_.writer->CountExact(log::kInfo, std::string(kLine) +
                                                    " (the X connection closed); it does not "
                                                    "hold messages back"),
            1)
      << log_.writer->All();
}

// An unset and an empty DISPLAY end at the same check, before any connection is tried. The third
// case gets as far as xcb_connect, and its expected line stops before the error number.
TEST(NoDisplayTest, MayInterruptAndIsLoggedOnce) {
  struct Case {
    const char* display;
    std::string line;
  };
  const std::vector<Case> cases = {
      {nullptr, std::string(kLine) + " (no DISPLAY)"},
      {"", std::string(kLine) + " (no DISPLAY)"},
      {":4711", std::string(kLine) + " (cannot connect to the X display :4711 (xcb error "},
  };
  for (const Case& c : cases) {
    // Everything is made anew in each pass, so the log starts empty for each case; the watcher,
    // declared last, is gone before its log and the variable are.
    testing::NoBuses noBuses;
    ScopedVariable display("DISPLAY", c.display);
    tellora::testing::TestLog log;
    auto state = testing::WatchDesktopInto(log.log);
    ASSERT_TRUE(testing::Eventually([&] { return log.writer->Count(kLine) > 0; })) << c.line;
    EXPECT_EQ(state->HoldReason(), std::nullopt);
    EXPECT_EQ(log.writer->CountStarting(log::kInfo, c.line), 1) << log.writer->All();
    // Counts by the common beginning, so a second line with a different reason would fail here
    // even though the check above passed.
    EXPECT_EQ(log.writer->Count(kLine), 1);
  }
}

}  // namespace
}  // namespace tellora::tray::quiet
