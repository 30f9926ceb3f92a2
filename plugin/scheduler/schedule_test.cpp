/*
 * Tests schedules from text to run times, using only what schedule.h offers. One table chains
 * calls of Next, feeding each run back in as the next time asked about; another compares whole
 * error messages. Separate tests cover the start of "@every" and the choice of zone. Expected
 * instants carry their own UTC offset, so the two passings of a repeated local hour can be told
 * apart.
 */
#include "plugin/scheduler/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/scheduler/test_support.h"

namespace tellora::plugin::scheduler {
namespace {

using namespace std::chrono_literals;
using test_support::Instant;

// `from` serves twice: as the start given to StartingAt and as the first time asked about.
struct NextCase {
  std::string_view text;
  std::string from;
  std::vector<std::string> runs;  // each the next after the one before; "none" for no run
};

// clang-format off
const NextCase kNextCases[] = {
    // Fields, steps, ranges, lists and names.
    {"CRON_TZ=UTC * * * * *", "2024-01-01T00:00:30Z", {"2024-01-01T00:01:00Z", "2024-01-01T00:02:00Z"}},
    {"CRON_TZ=UTC */15 * * * *", "2024-01-01T00:14:59Z", {"2024-01-01T00:15:00Z", "2024-01-01T00:30:00Z"}},
    {"CRON_TZ=UTC 1-30/7 * * * *", "2024-01-01T00:29:00Z", {"2024-01-01T01:01:00Z", "2024-01-01T01:08:00Z"}},
    {"CRON_TZ=UTC 5/15 * * * *", "2024-01-01T00:50:00Z", {"2024-01-01T01:05:00Z", "2024-01-01T01:20:00Z"}},
    {"CRON_TZ=UTC 0 9 * JAN-MAR,dec mon-fri", "2024-03-29T09:00:00Z", {"2024-12-02T09:00:00Z", "2024-12-03T09:00:00Z"}},
    {"CRON_TZ=UTC 0 0 * * 5-7", "2024-09-05T00:00:00Z", {"2024-09-06T00:00:00Z", "2024-09-07T00:00:00Z", "2024-09-08T00:00:00Z"}},
    {"CRON_TZ=UTC 0 0 * * sat-SUN", "2024-09-05T00:00:00Z", {"2024-09-07T00:00:00Z", "2024-09-08T00:00:00Z", "2024-09-14T00:00:00Z"}},
    {"  CRON_TZ=UTC\t0  0 1 1 *  ", "2024-06-01T00:00:00Z", {"2025-01-01T00:00:00Z"}},
    // Day fields: both restricted is either; one starting with * or ? asks for both.
    {"CRON_TZ=UTC 0 0 13 * FRI", "2024-10-05T00:00:00Z", {"2024-10-11T00:00:00Z", "2024-10-13T00:00:00Z", "2024-10-18T00:00:00Z"}},
    {"CRON_TZ=UTC 0 0 ? * 7", "2024-09-01T00:00:00Z", {"2024-09-08T00:00:00Z"}},
    {"CRON_TZ=UTC 0 0 */2 * MON", "2024-09-01T00:00:00Z", {"2024-09-09T00:00:00Z", "2024-09-23T00:00:00Z"}},
    // Month ends and leap years.
    {"CRON_TZ=UTC 0 12 31 * *", "2024-01-31T12:00:00Z", {"2024-03-31T12:00:00Z", "2024-05-31T12:00:00Z"}},
    {"CRON_TZ=UTC 0 0 29 2 *", "2023-03-01T00:00:00Z", {"2024-02-29T00:00:00Z", "2028-02-29T00:00:00Z"}},
    {"CRON_TZ=UTC 0 0 29 2 ?", "2096-03-01T00:00:00Z", {"2104-02-29T00:00:00Z"}},
    {"CRON_TZ=UTC 0 0 30 2 *", "2024-01-01T00:00:00Z", {"none"}},
    {"CRON_TZ=UTC 0 0 31 4,6,9,11 *", "2024-01-01T00:00:00Z", {"none"}},
    // Zones, clocks put forward (gap) and turned back (repeated hour).
    {"CRON_TZ=America/New_York 0 9 * * *", "2024-01-15T00:00:00Z", {"2024-01-15T09:00:00-05:00", "2024-01-16T09:00:00-05:00"}},
    {"TZ=Asia/Kolkata 30 8 * * *", "2024-06-01T03:00:00Z", {"2024-06-02T08:30:00+05:30"}},
    {"CRON_TZ=America/New_York 30 2 * * *", "2024-03-09T12:00:00Z", {"2024-03-10T03:00:00-04:00", "2024-03-11T02:30:00-04:00"}},
    {"CRON_TZ=America/New_York */30 * * * *", "2024-03-10T01:30:00-05:00", {"2024-03-10T03:00:00-04:00", "2024-03-10T03:30:00-04:00"}},
    {"CRON_TZ=America/New_York 30 1 * * *", "2024-11-03T00:00:00-04:00", {"2024-11-03T01:30:00-04:00", "2024-11-04T01:30:00-05:00"}},
    {"CRON_TZ=America/New_York 30 * * * *", "2024-11-03T01:00:00-04:00", {"2024-11-03T01:30:00-04:00", "2024-11-03T01:30:00-05:00", "2024-11-03T02:30:00-05:00"}},
    // Descriptors.
    {"CRON_TZ=UTC @hourly", "2024-01-01T10:00:00Z", {"2024-01-01T11:00:00Z", "2024-01-01T12:00:00Z"}},
    {"CRON_TZ=UTC @DAILY", "2024-02-28T00:00:00Z", {"2024-02-29T00:00:00Z", "2024-03-01T00:00:00Z"}},
    {"CRON_TZ=UTC @midnight", "2024-02-28T23:59:59Z", {"2024-02-29T00:00:00Z"}},
    {"CRON_TZ=UTC @weekly", "2024-09-04T00:00:00Z", {"2024-09-08T00:00:00Z"}},
    {"CRON_TZ=UTC @monthly", "2024-01-31T00:00:01Z", {"2024-02-01T00:00:00Z", "2024-03-01T00:00:00Z"}},
    {"CRON_TZ=UTC @yearly", "2024-06-01T00:00:00Z", {"2025-01-01T00:00:00Z"}},
    {"CRON_TZ=UTC @annually", "2024-06-01T00:00:00Z", {"2025-01-01T00:00:00Z"}},
    {"@every 90m", "2024-01-01T00:00:00Z", {"2024-01-01T01:30:00Z", "2024-01-01T03:00:00Z"}},
    {"@every 1.5h", "2024-01-01T00:00:00Z", {"2024-01-01T01:30:00Z", "2024-01-01T03:00:00Z"}},
    {"CRON_TZ=Asia/Kolkata @every 1h30m", "2024-01-01T00:00:00Z", {"2024-01-01T01:30:00Z"}},
    {"@every 90s", "2024-01-01T00:00:00.700Z", {"2024-01-01T00:01:30Z", "2024-01-01T00:03:00Z"}},
    {"@every 500ms", "2024-01-01T00:00:00Z", {"2024-01-01T00:00:01Z", "2024-01-01T00:00:02Z"}},
};
// clang-format on

TEST(ScheduleTest, NextRunsFromFixedStarts) {
  for (const auto& c : kNextCases) {
    auto parsed = Parse(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().Text();
    // Matters only to the "@every" rows. With 90s from 00:00:00.700 the origin is cut to 00:00:00,
    // so the first run is at 00:01:30 sharp.
    const Schedule schedule = parsed->StartingAt(Instant(c.from));
    Time after = Instant(c.from);
    for (const auto& want : c.runs) {
      auto next = schedule.Next(after);
      // Handled before Instant sees the word, which is not a time. The loop ends here because
      // there is no run to continue from.
      if (want == "none") {
        EXPECT_FALSE(next) << c.text;
        break;
      }
      ASSERT_TRUE(next) << c.text << " after " << date::format("%FT%TZ", after);
      EXPECT_EQ(*next, Instant(want)) << c.text << ": got " << date::format("%FT%TZ", *next);
      // Asking again at the exact time of a run also checks that Next is strict: returning the
      // same instant twice would fail the following comparison.
      after = *next;
    }
  }
}

// Checks the arithmetic of NextEvery on both sides of the start, with no start, and with an
// interval beyond the search.
TEST(ScheduleTest, EveryCountsFromItsStart) {
  const Time start = Instant("2024-01-01T00:00:00Z");
  auto every = Parse("@every 1h");
  ASSERT_TRUE(every);
  // Two whole hours fit into 150 minutes, so the run wanted is the third.
  EXPECT_EQ(every->StartingAt(start).Next(start + 150min), start + 3h);
  // Asked about a time before the start, the first run is one interval after the start, not the
  // start itself.
  EXPECT_EQ(every->StartingAt(start).Next(start - 5h), start + 1h);
  // Without a start, one interval after the time asked about, in whole seconds.
  EXPECT_EQ(every->Next(start + 10500ms), start + 10s + 1h);

  // Longer than the search reaches; this one would also pass what a time point holds.
  auto centuries = Parse("@every 5000341394s");
  // Such a text is still a valid schedule; it is Next that finds no run, since the interval is
  // about 57,874 days against a reach of 2,928.
  ASSERT_TRUE(centuries);
  EXPECT_EQ(centuries->StartingAt(start).Next(start), std::nullopt);
}

// Compares only the zones, not run times, as midnight falls at a different instant on each
// computer's clock setting.
TEST(ScheduleTest, FieldsWithoutZoneAreReadInTheLocalZone) {
  auto local = Parse("0 0 * * *");
  auto named = Parse("CRON_TZ=Pacific/Auckland 0 0 * * *");
  ASSERT_TRUE(local && named);
  // The expected name is asked of the date library, because it depends on the computer that runs
  // the test.
  EXPECT_EQ(local->Zone().name(), date::current_zone()->name());
  EXPECT_EQ(named->Zone().name(), "Pacific/Auckland");
}

// The messages show which step refuses a text. "CRON_TZ=UTC" alone is empty because the zone is
// taken off first. Six fields are refused, so there is no field for seconds. After "@every", a bad
// duration carries the message of ParseDuration behind the prefix "@every: ", while zero and
// negative ones parse well and are refused afterwards by ParseEvery.
TEST(ScheduleTest, InvalidTextsSayWhatIsWrong) {
  struct Case {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"", "empty schedule"},
      {"CRON_TZ=UTC", "empty schedule"},
      {"0 0 *", "expected 5 fields, found 3: \"0 0 *\""},
      {"0 0 * * * *", "expected 5 fields, found 6: \"0 0 * * * *\""},
      {"60 * * * *", "minute: 60 is out of range 0-59"},
      {"0 24 * * *", "hour: 24 is out of range 0-23"},
      {"0 0 0 * *", "day of month: 0 is out of range 1-31"},
      {"0 0 * 13 *", "month: 13 is out of range 1-12"},
      {"0 0 * * 8", "day of week: 8 is out of range 0-7"},
      {"*/0 * * * *", "minute: bad step \"0\" in \"*/0\""},
      {"*/x * * * *", "minute: bad step \"x\" in \"*/x\""},
      {"1-5/ * * * *", "minute: bad step \"\" in \"1-5/\""},
      {"0 5-2 * * *", "hour: range 5-2 runs backwards"},
      {"1,,2 * * * *", "minute: empty list element in \"1,,2\""},
      {"0 0 * FOO *", "month: unknown name \"FOO\""},
      {"0 0 * * MOX", "day of week: unknown name \"MOX\""},
      {"0 MON * * *", "hour: \"MON\" is not a number"},
      {"0 ? * * *", "hour: \"?\" is only allowed in the day fields"},
      {"CRON_TZ=Mars/Olympus 0 0 * * *", "unknown time zone \"Mars/Olympus\""},
      {"TZ= 0 0 * * *", "unknown time zone \"\""},
      {"@fortnightly", "unknown descriptor \"@fortnightly\""},
      {"@daily 5", "unexpected \"5\" after @daily"},
      {"@every", "@every: missing duration"},
      {"@every 90", "@every: missing unit in duration \"90\""},
      {"@every 1d", "@every: unknown unit \"d\" in duration \"1d\""},
      {"@every 0s", "@every: duration \"0s\" is not positive"},
      {"@every -5m", "@every: duration \"-5m\" is not positive"},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(c.text);
    // Stops at a text that parses after all, since there would be no error to read on the next
    // line.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().Text(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace tellora::plugin::scheduler
