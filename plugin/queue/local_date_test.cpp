/*
 * Checks date conversion and validity windows against a fixed `now`. The helpers build dates from
 * RFC 3339 text and look zones up by name, reporting a failed parse or lookup as a test failure of
 * its own before the comparison runs.
 */
#include "plugin/queue/local_date.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/system/time_zone.h"

namespace tellora::plugin::queue {
namespace {

using namespace std::chrono;

// Fixed, so that expected values read as offsets: kNow + 5400 is an hour and a half later.
constexpr std::int64_t kNow = 1900000000;

std::int64_t Unix(sys_seconds when) { return when.time_since_epoch().count(); }

// EXPECT_TRUE and a fallback value, because ASSERT macros can't be used in a function that returns
// a value.
model::DateTime Date(const std::string& text) {
  auto parsed = model::ParseRFC3339(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(model::DateTime{});
}

// A failed lookup is reported and then yields null, so the case that follows reads its fields as
// UTC. The error text is evaluated only when the expectation fails.
const date::time_zone* Zone(const std::string& name) {
  if (name.empty()) return nullptr;
  auto zone = sys::ZoneNamed(name);
  EXPECT_TRUE(zone) << zone.error().Text();
  return zone.value_or(nullptr);
}

struct LocalCase {
  std::string date;
  std::string zone;  // empty: no zone, fields read as UTC
  std::int64_t want;
};

// New York is five hours behind UTC in January, so local noon is 17:00 UTC. Berlin is one hour
// ahead in January and two in July, giving 11:00 and 10:00. On the November night the first 01:30
// is still daylight time, four hours behind, hence 05:30 UTC.
TEST(GetLocalDate, YearZeroIsAnOffsetAndOtherDatesAreLocalFields) {
  const LocalCase cases[] = {
      // Year 0: hours and minutes after now; day, month, seconds and offset don't count.
      {"0000-01-01T01:30:00Z", "Europe/Berlin", kNow + 5400},
      {"0000-01-02T01:30:59Z", "Europe/Berlin", kNow + 5400},
      {"0000-06-15T01:30:00+05:00", "", kNow + 5400},
      {"0000-01-01T00:00:00Z", "", kNow},
      // 12:00 means 12:00 in the local zone, whatever offset the date states.
      {"2030-01-01T12:00:00+05:00", "America/New_York", Unix(sys_days{2030y / 1 / 1} + 17h)},
      {"2030-01-01T12:00:00+05:00", "Europe/Berlin", Unix(sys_days{2030y / 1 / 1} + 11h)},
      {"2030-01-01T12:00:00+05:00", "Etc/UTC", Unix(sys_days{2030y / 1 / 1} + 12h)},
      {"2030-01-01T12:00:00+05:00", "", Unix(sys_days{2030y / 1 / 1} + 12h)},
      {"2030-07-01T12:00:00.9Z", "Europe/Berlin", Unix(sys_days{2030y / 7 / 1} + 10h)},
      // The first 01:30 of the night the clocks go back.
      {"2030-11-03T01:30:00Z", "America/New_York", Unix(sys_days{2030y / 11 / 3} + 5h + 30min)},
      {"0001-01-01T00:00:00Z", "Etc/UTC", -62135596800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getLocalDate(Date(c.date), kNow, Zone(c.zone)), c.want) << c.date << " " << c.zone;
  }
}

// The 600 seconds count only for the null message; with a payload the expiration date decides,
// here two hours or 7200 seconds after now.
TEST(ParseMessageParameters, WindowFromPayloadOrExpirationTime) {
  const auto* utc = Zone("Etc/UTC");
  EXPECT_EQ(parseMessageParameters(kNow, nullptr, 600, utc), (ValidityWindow{kNow, kNow + 600}));

  model::BaseUIMessage message;
  message.ExpirationDate = Date("0000-01-01T02:00:00Z");
  EXPECT_EQ(parseMessageParameters(kNow, &message, 600, utc), (ValidityWindow{kNow, kNow + 7200}));

  message.StartDate = Date("0000-01-01T01:00:00Z");
  EXPECT_EQ(parseMessageParameters(kNow, &message, 600, utc),
            (ValidityWindow{kNow + 3600, kNow + 7200}));

  // Without an expiration date the window ended long ago.
  model::BaseUIMessage undated;
  // The default expiration date is the start of year 1, not year 0, so it is read as a calendar
  // date and not as an offset from now.
  EXPECT_EQ(parseMessageParameters(kNow, &undated, 600, utc), (ValidityWindow{kNow, -62135596800}));
}

// The second check depends on the machine that runs the tests having a system zone that can be
// found.
TEST(Zones, UnknownNamesAreErrorsAndTheSystemZoneIsFound) {
  EXPECT_FALSE(sys::ZoneNamed("Nowhere/Special"));
  EXPECT_TRUE(sys::LocalZone());
}

}  // namespace
}  // namespace tellora::plugin::queue
