/*
 * Pins down parsing, printing and conversion to an instant, mostly with tables of texts and
 * expected results. Failure messages print the text, since one loop runs many cases and would not
 * otherwise show which one broke. The conversion cases are parsed first, so they also depend on
 * ParseRFC3339.
 */
#include "model/tellora/date_time.h"

#include <gtest/gtest.h>

namespace tellora::model {
namespace {

// `want` is filled in field order: year, month, day, hour, minute, second, nanosecond, offset in
// seconds.
struct Good {
  std::string text;
  DateTime want;
};

TEST(ParseRFC3339, KeepsTheFieldsAsWritten) {
  const Good cases[] = {
      {"2030-01-01T12:00:00+05:00", {2030, 1, 1, 12, 0, 0, 0, 5 * 3600}},
      {"0000-01-02T01:30:59Z", {0, 1, 2, 1, 30, 59, 0, 0}},
      {"2024-02-29T23:59:59.123456789-07:30", {2024, 2, 29, 23, 59, 59, 123456789, -27000}},
      {"2024-06-30T08:00:00.5+00:00", {2024, 6, 30, 8, 0, 0, 500000000, 0}},
      // Digits past nanoseconds don't count.
      {"2024-06-30T08:00:00.1234567899Z", {2024, 6, 30, 8, 0, 0, 123456789, 0}},
      {"0001-01-01T00:00:00Z", DateTime{}},
  };
  for (const auto& c : cases) {
    auto got = ParseRFC3339(c.text);
    ASSERT_TRUE(got) << c.text << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

// Cases with a wrong form and cases with a wrong value expect different reasons, so a range error
// reported as a wrong form would show.
TEST(ParseRFC3339, RejectsOtherFormsAndFieldsOutOfRange) {
  const std::pair<std::string, std::string> cases[] = {
      {"2030-01-01T12:00:00", "not an RFC 3339 time"},  // zone required
      {"2030-01-01 12:00:00Z", "not an RFC 3339 time"},
      {"2030-01-01T12:00:00+0500", "not an RFC 3339 time"},
      {"2030-01-01T12:00:00.Z", "not an RFC 3339 time"},
      {"2030-01-01T12:00:00Z trailing", "not an RFC 3339 time"},
      {"30-01-01T12:00:00Z", "not an RFC 3339 time"},
      {"", "not an RFC 3339 time"},
      {"2030-13-01T12:00:00Z", "month out of range"},
      {"2023-02-29T12:00:00Z", "day out of range"},
      {"2030-04-31T12:00:00Z", "day out of range"},
      {"2030-01-01T24:00:00Z", "hour out of range"},
      {"2030-01-01T12:60:00Z", "minute out of range"},
      {"2030-01-01T12:00:60Z", "second out of range"},
      {"2030-01-01T12:00:00+24:00", "time zone offset out of range"},
  };
  for (const auto& [text, why] : cases) {
    auto got = ParseRFC3339(text);
    ASSERT_FALSE(got) << text;
    // The error must quote the input in full, the empty text included.
    EXPECT_TRUE(got.error().Text().starts_with("parsing time \"" + text + "\": "))
        << got.error().Text();
    EXPECT_NE(got.error().Text().find(why), std::string::npos) << got.error().Text();
  }
}

TEST(ToInstant, NamesThePointInTimeWhereNanosecondsReach) {
  using std::chrono::seconds;
  // Three texts name instants in reach: 23:00 at -01:00 on the last day of 1969 is midnight UTC,
  // second 0, and 02:30 at +02:00 is 00:30 UTC.
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2026-03-29T02:30:00.5+02:00", 1774744200},
      {"1969-12-31T23:00:00-01:00", 0},
      {"2262-04-11T23:47:16Z", std::nullopt},  // the range ends within this second
      {"0001-01-01T00:00:00Z", std::nullopt},  // the zero date
      {"9999-12-31T23:59:59Z", std::nullopt},
  };
  for (const auto& [text, unixSeconds] : cases) {
    auto date = ParseRFC3339(text);
    ASSERT_TRUE(date) << text;
    auto instant = ToInstant(*date);
    // Comparing presence first makes `*unixSeconds` below valid whenever there is an instant.
    ASSERT_EQ(instant.has_value(), unixSeconds.has_value()) << text;
    if (instant) {
      // Rounds down to whole seconds, which drops the half second of the March case.
      EXPECT_EQ(std::chrono::floor<seconds>(instant->time_since_epoch()), seconds(*unixSeconds))
          << text;
    }
  }
}

TEST(DateTime, PrintsLikeAStatedTime) {
  EXPECT_EQ(DateTime{}.String(), "0001-01-01 00:00:00 +0000 UTC");
  EXPECT_EQ((DateTime{2030, 1, 1, 12, 0, 0, 500000000, 5 * 3600}.String()),
            "2030-01-01 12:00:00.5 +0500 +0500");
  // At -12600 seconds the offset is printed a second time where UTC would stand.
  EXPECT_EQ((DateTime{2030, 1, 1, 12, 0, 0, 0, -(3 * 3600 + 1800)}.String()),
            "2030-01-01 12:00:00 -0330 -0330");
}

}  // namespace
}  // namespace tellora::model
