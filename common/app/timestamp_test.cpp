/*
 * Checks the conversions around Timestamp: from the system clock, to and from RFC 3339, and from
 * RFC 1123 text. Most cases share the instant kSample, held in UTC and viewed through different
 * offsets, so confusing the instant with its local reading changes the result. For rejected RFC
 * 1123 texts the exact message is compared, for RFC 3339 just the failure.
 */
#include "common/app/timestamp.h"

#include <gtest/gtest.h>

namespace tellora::app {
namespace {

using namespace std::chrono;

// The first argument is the UTC instant, not the local reading; the offset leaves it unchanged.
Timestamp At(sys_seconds utc, std::uint32_t nanos = 0, minutes offset = minutes{0}) {
  Timestamp time;
  time.seconds = utc;
  time.nanos = nanos;
  time.offset = offset;
  return time;
}

constexpr sys_seconds kSample = sys_days{2006y / January / 2} + 22h + 4min + 5s;

TEST(Timestamp, FormatsRfc3339WithFractionOnlyWhenPresent) {
  struct Case {
    Timestamp time;
    std::string text;
  };
  // In the last case 22:04:05 plus 5:30 passes midnight, so the date becomes the 3rd, and 1000
  // nanoseconds print as .000001.
  for (const auto& c : {
           Case{Timestamp{}, "0001-01-01T00:00:00Z"},
           Case{At(kSample), "2006-01-02T22:04:05Z"},
           Case{At(kSample, 500000000), "2006-01-02T22:04:05.5Z"},
           Case{At(kSample, 123456789), "2006-01-02T22:04:05.123456789Z"},
           Case{At(kSample, 0, -7h), "2006-01-02T15:04:05-07:00"},
           Case{At(kSample, 1000, 5h + 30min), "2006-01-03T03:34:05.000001+05:30"},
       }) {
    EXPECT_EQ(FormatRfc3339(c.time), c.text);
  }
}

TEST(Timestamp, FromSystemClockKeepsNanoseconds) {
  auto time = Timestamp::From(sys_seconds{kSample} + 250ms);
  // Equality compares the offset too, so From has to leave it at zero here.
  EXPECT_EQ(time, At(kSample, 250000000));
  EXPECT_FALSE(time.IsZero());
  EXPECT_TRUE(Timestamp{}.IsZero());
}

TEST(Timestamp, ParsesRfc1123WithNumericZone) {
  auto parsed = ParseRfc1123Z("Mon, 02 Jan 2006 15:04:05 -0700");
  ASSERT_TRUE(parsed) << parsed.error().Text();
  // 15:04:05 at -07:00 is 22:04:05 UTC, the instant of kSample.
  EXPECT_EQ(*parsed, At(kSample, 0, -7h));
  auto utc = ParseRfc1123Z("Thu, 29 Feb 2024 23:59:59 +0000");
  ASSERT_TRUE(utc) << utc.error().Text();
  EXPECT_EQ(FormatRfc3339(*utc), "2024-02-29T23:59:59Z");
}

TEST(Timestamp, RejectsTextsThatAreNotRfc1123WithNumericZone) {
  struct Case {
    std::string text;
    std::string problem;
  };
  // Syntax problems quote the text from the point where parsing stopped; range problems name just
  // the field.
  const Case cases[] = {
      {"", R"(expected day name at "")"},
      {"Mon, 02 Jan 2006 15:04:05 GMT", R"(expected zone offset at "GMT")"},
      {"Mon, 2 Jan 2006 15:04:05 -0700", R"(expected , day at "2 Jan 2006 15:04:05 -0700")"},
      {"Mon, 02 Jan 06 15:04:05 -0700", R"(expected year at "06 15:04:05 -0700")"},
      {"Mon, 31 Feb 2006 15:04:05 -0700", "day out of range"},
      {"Mon, 02 Jan 2006 24:04:05 -0700", "hour out of range"},
      {"Mon, 02 Jan 2006 15:04:05 -0700 x", R"(expected end of text at " x")"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseRfc1123Z(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().Text(), "parsing time \"" + c.text + "\": " + c.problem);
  }
}

TEST(Timestamp, Rfc3339RoundTrips) {
  for (const std::string text :
       {"0001-01-01T00:00:00Z", "2026-03-04T05:06:07.25Z", "1999-12-31T23:59:59.999999999-01:30"}) {
    auto parsed = ParseRfc3339(text);
    ASSERT_TRUE(parsed) << parsed.error().Text();
    EXPECT_EQ(FormatRfc3339(*parsed), text);
  }
  EXPECT_TRUE(ParseRfc3339("0001-01-01T00:00:00Z")->IsZero());
  // In turn: a blank instead of T, no zone, month 13, and a point without digits.
  for (const std::string text : {"2026-03-04 05:06:07Z", "2026-03-04T05:06:07",
                                 "2026-13-04T05:06:07Z", "2026-03-04T05:06:07.Z"}) {
    EXPECT_FALSE(ParseRfc3339(text)) << text;
  }
}

}  // namespace
}  // namespace tellora::app
