/*
 * Checks the grouping of the history with a fixed present and explicit zones, so the results
 * depend neither on the clock nor on the machine's zone. Message builds rows with just an id, an
 * icon and a date, and Shape reduces the result to one string per row, which lets one comparison
 * cover headers, counts and order. The last test checks the C library's local day under several TZ
 * values.
 */
#include "tray/mainwindow/message_list.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include "common/testing/zone_variable.h"

namespace tellora::tray::mainwindow {
namespace {

// 2024-03-10 12:00:00 UTC.
constexpr std::int64_t kNoon = 1710072000;

MessageListItem Message(std::string id, std::int64_t dateMs) {
  MessageListItem item;
  item.ID = std::move(id);
  item.Icon = "message";
  item.Date = dateMs;
  return item;
}

// A header row has no ID and a message no HeaderText, so one string is enough to identify either
// kind.
std::vector<std::string> Shape(const std::vector<MessageListItem>& rows) {
  std::vector<std::string> shape;
  for (const auto& row : rows) shape.push_back(row.HeaderText.empty() ? row.ID : row.HeaderText);
  return shape;
}

TEST(BuildListWithGroups, EmptyListHasNoHeaders) {
  EXPECT_TRUE(buildListWithGroups({}, kNoon, LocalDayIn(nullptr)).empty());
}

TEST(BuildListWithGroups, GroupsNewestFirstUnderBothHeaders) {
  // The input mixes both groups and is unsorted, so the expected order can only come from the
  // grouping and the sort.
  auto rows = buildListWithGroups(
      {Message("old", (kNoon - 3 * 86400) * 1000), Message("morning", (kNoon - 3600) * 1000),
       Message("older", (kNoon - 5 * 86400) * 1000), Message("now", kNoon * 1000)},
      kNoon, LocalDayIn(nullptr));
  EXPECT_EQ(Shape(rows), (std::vector<std::string>{"Today (2)", "now", "morning",
                                                   "Last 30 days (2)", "old", "older"}));
  EXPECT_TRUE(rows[0].ShowSeparator);
  // Index 3 is the second header: it follows the first header and two messages.
  EXPECT_TRUE(rows[3].ShowSeparator);
}

TEST(BuildListWithGroups, OnlyOlderMessagesStillShowTodayHeaderWithZero) {
  auto rows =
      buildListWithGroups({Message("a", (kNoon - 2 * 86400) * 1000)}, kNoon, LocalDayIn(nullptr));
  EXPECT_EQ(Shape(rows), (std::vector<std::string>{"Today (0)", "Last 30 days (1)", "a"}));
}

// Local midnight in Berlin on 2024-03-10 is 2024-03-09 23:00 UTC.
TEST(BuildListWithGroups, DayIsTheLocalCalendarDay) {
  const date::time_zone* berlin = date::locate_zone("Europe/Berlin");
  const std::int64_t midnight = 1710025200;  // 2024-03-10 00:00 Berlin
  // The second date is one millisecond before midnight and is cut to 23:59:59; rounding it up
  // would move it into today.
  auto rows = buildListWithGroups({Message("yesterday 23:59", (midnight - 60) * 1000),
                                   Message("last ms of yesterday", midnight * 1000 - 1),
                                   Message("today 00:01", (midnight + 60) * 1000)},
                                  midnight + 8 * 3600, LocalDayIn(berlin));
  // Among the others, the last millisecond is newer than 23:59:00 and so comes first.
  EXPECT_EQ(Shape(rows), (std::vector<std::string>{"Today (1)", "today 00:01", "Last 30 days (2)",
                                                   "last ms of yesterday", "yesterday 23:59"}));
  // 00:30 in Berlin is still the day before in UTC.
  auto halfPast = Message("00:30", (midnight + 1800) * 1000);
  EXPECT_EQ(Shape(buildListWithGroups({halfPast}, midnight + 8 * 3600, LocalDayIn(berlin))),
            (std::vector<std::string>{"Today (1)", "00:30", "Last 30 days (0)"}));
  // Only the zone differs from the check above. The present, 08:00 in Berlin or 07:00 UTC, is 10
  // March in both, but the message falls on 9 March at 23:30 UTC.
  EXPECT_EQ(Shape(buildListWithGroups({halfPast}, midnight + 8 * 3600, LocalDayIn(nullptr))),
            (std::vector<std::string>{"Today (0)", "Last 30 days (1)", "00:30"}));
}

std::int64_t Day(int y, unsigned m, unsigned d) {
  return date::sys_days(date::year(y) / m / d).time_since_epoch().count();
}

// The groups follow the same local time as the rows' labels, TZ included, whatever zone
// the system is set to.
TEST(SystemLocalDay, FollowsTheZoneTheSessionNames) {
  // Close to the end of a UTC day, so a zone one hour ahead is already on the 17th.
  const std::int64_t lateEvening = 1797463800;   // 2026-12-16 23:30 UTC
  // Early enough that New York, five hours behind in winter, is still at 22:30 on the 15th, while
  // UTC+14 is at 17:30 on the 16th. Twelve hours before the late instant, 11:30 UTC, UTC+14 has
  // reached 01:30 on the 17th.
  const std::int64_t earlyMorning = 1797391800;  // 2026-12-16 03:30 UTC
  const struct {
    const char* tz;
    std::int64_t seconds;
    std::int64_t day;
  } cases[] = {
      {"UTC0", lateEvening, Day(2026, 12, 16)},
      {"Pacific/Kiritimati", earlyMorning, Day(2026, 12, 16)},  // UTC+14
      {"Pacific/Kiritimati", lateEvening - 12 * 3600, Day(2026, 12, 17)},
      {":America/New_York", earlyMorning, Day(2026, 12, 15)},
      {"EST5EDT", 1782872400, Day(2026, 6, 30)},  // 2026-07-01 02:20 UTC, summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", lateEvening, Day(2026, 12, 17)},
  };
  for (const auto& c : cases) {
    testing::ZoneVariable zone(c.tz);
    // SystemLocalDay calls tzset itself, so the zone of each round takes effect without a further
    // step here.
    EXPECT_EQ(SystemLocalDay(c.seconds), c.day) << c.tz << " at " << c.seconds;
  }
}

}  // namespace
}  // namespace tellora::tray::mainwindow
