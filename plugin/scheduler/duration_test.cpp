/*
 * Checks ParseDuration against two tables: texts with the exact duration wanted, and texts with
 * the whole error message wanted.
 */
#include "plugin/scheduler/duration.h"

#include <gtest/gtest.h>

#include <limits>

namespace tellora::plugin::scheduler {
namespace {

using namespace std::chrono;

// The last two rows are the ends of the 64-bit range; the lowest has no positive counterpart and
// takes its own path in ParseDuration.
TEST(DurationTest, ReadsNumbersWithUnits) {
  struct Case {
    std::string_view text;
    nanoseconds want;
  } cases[] = {
      {"90s", 90s},
      {"1h30m", 90min},
      {"1.5h", 90min},
      {".5s", 500ms},
      {"1.s", 1s},
      {"300ms", 300ms},
      {"2us", 2us},
      {"2\u00b5s", 2us},
      {"2\u03bcs", 2us},
      {"5ns", 5ns},
      {"1h1m1s1ms1us1ns", 1h + 1min + 1s + 1ms + 1us + 1ns},
      {"-2m", -2min},
      {"+1m", 1min},
      {"0", 0s},
      {"1.0000000001s", 1s},  // beyond nanoseconds
      {"9223372036854775807ns", nanoseconds::max()},
      {"-9223372036854775808ns", nanoseconds::min()},
  };
  for (const auto& c : cases) {
    auto got = ParseDuration(c.text);
    // Has to stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(got) << c.text << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

// "1 h" fails on its unit because the blank is read as part of it. "2562048h" is the first whole
// hour too many: 2^63 ns is about 2562047.8 hours.
TEST(DurationTest, RejectsWhatIsNotADuration) {
  struct Case {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"", "invalid duration \"\""},
      {"-", "invalid duration \"-\""},
      {"h", "invalid duration \"h\""},
      {".h", "invalid duration \".h\""},
      {"90", "missing unit in duration \"90\""},
      {"1h30", "missing unit in duration \"1h30\""},
      {"1d", "unknown unit \"d\" in duration \"1d\""},
      {"1 h", "unknown unit \" h\" in duration \"1 h\""},
      {"9223372036854775808ns", "invalid duration \"9223372036854775808ns\""},
      {"2562048h", "invalid duration \"2562048h\""},
  };
  for (const auto& c : cases) {
    auto got = ParseDuration(c.text);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().Text(), c.error);
  }
}

}  // namespace
}  // namespace tellora::plugin::scheduler
