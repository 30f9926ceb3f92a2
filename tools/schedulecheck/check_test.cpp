/*
 * Runs RunCheck on string streams and compares exit status, output and error text exactly. Each
 * case goes through Check, and no case depends on the real clock.
 */
#include "tools/schedulecheck/check.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tellora::tools::schedulecheck {
namespace {

struct Output {
  int status;
  std::string out;
  std::string err;
};

Output Check(const CheckRequest& request) {
  std::ostringstream out;
  std::ostringstream err;
  // `{}` is the clock's epoch. It never shows in a result: a case either gives its own `from` or
  // fails on the schedule first.
  const int status = RunCheck(request, {}, out, err);
  return {status, out.str(), err.str()};
}

TEST(ScheduleCheckTest, PrintsTheNextRunsInTheScheduleZone) {
  // 12:00Z is 07:00 in New York, already past 02:30, so the first run falls on the 9th.
  const auto got = Check({.schedule = "CRON_TZ=America/New_York 30 2 * * *",
                          .from = "2024-03-08T12:00:00Z",
                          .count = 3});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out,
            "2024-03-09T02:30:00-05:00\n"
            "2024-03-10T03:00:00-04:00\n"  // the clock skips 02:30 that night
            "2024-03-11T02:30:00-04:00\n");
  EXPECT_EQ(got.err, "");
}

TEST(ScheduleCheckTest, ReportsWhatItCannotRead) {
  struct Case {
    CheckRequest request;
    std::string err;
    std::string out;
  } cases[] = {
      {{.schedule = "0 0 * *", .from = {}, .count = 5},
       "error: expected 5 fields, found 4: \"0 0 * *\"\n",
       ""},
      {{.schedule = "@hourly", .from = "yesterday", .count = 5},
       "error: not an RFC 3339 time: \"yesterday\"\n",
       ""},
      {{.schedule = "TZ=Asia/Kolkata 0 0 30 2 *", .from = "2024-03-01T00:00:00+05:30", .count = 5},
       "error: no run within 8 years after 2024-03-01T00:00:00+05:30\n",
       ""},
  };
  // 30 February never comes, so the last case fails on its first search and prints no run.
  for (const auto& c : cases) {
    const auto got = Check(c.request);
    EXPECT_EQ(got.status, 1) << c.request.schedule;
    EXPECT_EQ(got.err, c.err);
    EXPECT_EQ(got.out, c.out);
  }
}

TEST(ScheduleCheckTest, ReadsRfc3339Times) {
  // 05:30:00.25 at +05:30 is 00:00:00.25 UTC; 90 seconds later the output shows 00:01:30, without
  // the fraction. The small "t" is accepted as separator.
  const auto got = Check(
      {.schedule = "CRON_TZ=UTC @every 90s", .from = "2024-01-01t05:30:00.25+05:30", .count = 1});
  EXPECT_EQ(got.out, "2024-01-01T00:01:30Z\n");
}

}  // namespace
}  // namespace tellora::tools::schedulecheck
