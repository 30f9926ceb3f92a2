/*
 * Checks the priority among the sources and the calls to the subscriber, with no desktop behind
 * them. The first test sets each case's sources on a fresh object and reads the answer. The second
 * plays its steps on one object, so each step builds on the flags left by those before it, and
 * ends by unsubscribing.
 */
#include "tray/quiet/readings.h"

#include <gtest/gtest.h>

#include <vector>

namespace tellora::tray::quiet {
namespace {

TEST(ReadingsTest, TheFirstHoldingSourceGivesTheReason) {
  struct Case {
    std::vector<Source> holding;
    std::optional<std::string> reason;
  };
  // The rows with several sources set the winner last, so an answer that stuck to the first source
  // set would fail.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{Source::kBannersHidden}, "do not disturb"},
      {{Source::kNotificationsInhibited}, "do not disturb"},
      {{Source::kNotificationsInhibited, Source::kFullScreen}, "full-screen window"},
      {{Source::kFullScreen, Source::kScreenSaver}, "screen saver active"},
      {{Source::kBannersHidden, Source::kScreenSaver, Source::kSessionLock}, "screen locked"},
  };
  for (const Case& c : cases) {
    Readings readings;
    for (Source source : c.holding) readings.Set(source, true);
    EXPECT_EQ(readings.HoldReason(), c.reason) << "holding " << c.holding.size();
  }
}

TEST(ReadingsTest, TheSubscriberHearsOfEachChangeOfTheAnswerOnly) {
  struct Step {
    Source source;
    bool holds;
    std::optional<std::string> reason;
    int calls;  // the subscriber's calls so far
  };
  // The fourth step repeats the third: the flag is already false, so the count stays at 2.
  const std::vector<Step> steps = {
      {Source::kScreenSaver, true, "screen saver active", 1},
      {Source::kFullScreen, true, "screen saver active", 1},  // the screen saver still wins
      {Source::kScreenSaver, false, "full-screen window", 2},
      {Source::kScreenSaver, false, "full-screen window", 2},
      {Source::kFullScreen, false, std::nullopt, 3},
  };
  Readings readings;
  int calls = 0;
  readings.Subscribe([&] { ++calls; });
  for (const Step& step : steps) {
    readings.Set(step.source, step.holds);
    EXPECT_EQ(readings.HoldReason(), step.reason);
    EXPECT_EQ(calls, step.calls);
  }
  readings.Subscribe({});
  // Moves the answer from nullopt to "screen locked", which would have made a fourth call had the
  // empty function not ended them.
  readings.Set(Source::kSessionLock, true);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace tellora::tray::quiet
