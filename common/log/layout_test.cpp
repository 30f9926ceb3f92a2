#include "common/log/layout.h"

#include <gtest/gtest.h>

namespace tellora::log::internal {
namespace {

using namespace std::chrono;

TEST(LayoutTest, CallerKeepsTheLastTwoPathComponents) {
  struct Case {
    std::string_view file;
    unsigned line;
    std::string want;
  } cases[] = {
      {"/work/main/plugin/src/main.cpp", 42, "src/main.cpp:42"},
      {"src/main.cpp", 7, "src/main.cpp:7"},
      {"main.cpp", 7, "main.cpp:7"},
      {"/main.cpp", 3, "/main.cpp:3"},
      {"", 99, "????:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCaller(c.file, c.line), c.want) << c.file;
}

TEST(LayoutTest, DatesInUtc) {
  const sys_days day = year{2026} / December / 15;
  struct Case {
    system_clock::time_point when;
    std::string text;
    std::string rfc3339;
  } cases[] = {
      {day + 11h + 47min + 30s + 123456789ns, "2026/12/15 11:47:30.123456",
       "2026-12-15T11:47:30.123456789Z"},
      {day + 5s + 120ms, "2026/12/15 00:00:05.120000", "2026-12-15T00:00:05.12Z"},
      {day, "2026/12/15 00:00:00.000000", "2026-12-15T00:00:00Z"},
      {sys_days(year{1969} / December / 31) + 23h + 59min + 59s, "1969/12/31 23:59:59.000000",
       "1969-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextDate(c.when), c.text);
    EXPECT_EQ(Rfc3339Nano(c.when), c.rfc3339);
  }
}

}  // namespace
}  // namespace tellora::log::internal
