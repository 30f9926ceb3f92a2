/*
 * Checks the text Sprintf produces for scalars, floats, durations, times, containers, records and
 * mismatched arguments. Each test builds a list of Case pairs, so the Sprintf calls have already
 * run when ExpectAll compares their results with the wanted text. The sample namespace supplies
 * user types that are formatted in different ways: through FormatRecord functions, through a
 * String method, or as a plain enum. The tests share no state, so their order does not matter.
 */
#include "common/format/format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace sample {

struct Day {
  int Year;
  int Month;
};

// The order of the Field calls is the order in the output: Day{2024, 3} must read {2024 3}, or
// {Year:2024 Month:3} with %+v. Argument-dependent lookup can find the function because it sits in
// Day's namespace.
void FormatRecord(tellora::fmt::RecordWriter& w, const Day& d) {
  w.Field("Year", d.Year);
  w.Field("Month", d.Month);
}

// Holds a record directly, in a list and as a map value, so one Person shows whether field names
// carry through each kind of nesting.
struct Person {
  std::string Name;
  Day Born;
  std::vector<Day> Moves;
  std::map<std::string, Day> Homes;
};

void FormatRecord(tellora::fmt::RecordWriter& w, const Person& p) {
  w.Field("Name", p.Name);
  w.Field("Born", p.Born);
  w.Field("Moves", p.Moves);
  w.Field("Homes", p.Homes);
}

struct Colour {
  std::string String() const { return "blue"; }
};

// Has neither FormatRecord nor String and is expected to print as its number, hence 7 for kOn.
enum class Mode { kOff = 0, kOn = 7 };

}  // namespace sample

namespace tellora::fmt {
namespace {

using namespace std::chrono_literals;

struct Case {
  std::string got;
  std::string want;
};

// EXPECT_EQ does not stop the test, so one run reports each wrong case. The index counts from 0 in
// list order, so inserting a case renumbers those after it.
void ExpectAll(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  }
}

TEST(SprintfTest, ScalarValues) {
  // A typed null pointer, shown as <nil> under %s; an untyped nullptr is covered with the
  // mistakes.
  const char* no_text = nullptr;
  const std::string text = "hi";
  ExpectAll({
      {Sprintf("%d|%v|%+v", 42, -7, 5), "42|-7|5"},
      {Sprintf("%d %d", std::numeric_limits<long long>::min(), 18446744073709551615ull),
       "-9223372036854775808 18446744073709551615"},
      {Sprintf("%v %t", true, false), "true false"},
      {Sprintf("%s|%v|%s|%s", "lit", text, std::string_view("view"), no_text), "lit|hi|view|<nil>"},
      {Sprintf("%q", "a\"b\n\x01é"), "\"a\\\"b\\n\\x01é\""},
      {Sprintf("%x %X %x", 255, 255, "hi"), "ff FF 6869"},
      {Sprintf("%b %o %#x %c %q", 5, 8, 255, 65, 'z'), "101 10 0xff A 'z'"},
      {Sprintf("%v", Error("disk full")), "disk full"},
      {Sprintf("%s|%+v", Error("x"), Error("y")), "x|y"},
      {Sprintf("%v", sample::Colour{}), "blue"},
      {Sprintf("%v %d", sample::Mode::kOn, sample::Mode::kOff), "7 0"},
      {Sprintf("100%% sure"), "100% sure"},
      {Sprintf("no verbs"), "no verbs"},
  });
}

TEST(SprintfTest, FloatsTakeTheShortestFormAndSwitchToExponentsAtSixDigits) {
  ExpectAll({
      {Sprintf("%v", 1.5), "1.5"},
      {Sprintf("%v", 0.1), "0.1"},
      {Sprintf("%v", 100000.0), "100000"},
      {Sprintf("%v", 1e6), "1e+06"},
      {Sprintf("%v", 123456789.0), "1.23456789e+08"},
      {Sprintf("%v", 0.0001), "0.0001"},
      {Sprintf("%v", 0.00001), "1e-05"},
      {Sprintf("%v", -2.5e-7), "-2.5e-07"},
      {Sprintf("%v", 0.1f), "0.1"},
      {Sprintf("%v %v", 0.0, -0.0), "0 -0"},
      {Sprintf("%v %v %v", INFINITY, -INFINITY, NAN), "+Inf -Inf NaN"},
      {Sprintf("%.2f|%8.3f|%-8.1f|%08.2f", 3.14159, 2.5, 2.5, -1.5),
       "3.14|   2.500|2.5     |-0001.50"},
      {Sprintf("%e|%.3g|%g", 1234.5, 1234.5, 1234.5), "1.234500e+03|1.23e+03|1234.5"},
  });
}

// Width and precision count characters, not bytes: the two letters under %4s take four bytes in
// UTF-8 yet still get two spaces. Zeros go after the sign, and a minus flag cancels them.
TEST(SprintfTest, WidthAndFlags) {
  ExpectAll({
      {Sprintf("[%5d]", 42), "[   42]"},
      {Sprintf("[%-5d]", 42), "[42   ]"},
      {Sprintf("[%05d]", -42), "[-0042]"},
      {Sprintf("[%+d] [% d]", 3, 3), "[+3] [ 3]"},
      {Sprintf("[%.3d]", 7), "[007]"},
      {Sprintf("[%-10s]", "abc"), "[abc       ]"},
      {Sprintf("[%10s]", "abc"), "[       abc]"},
      {Sprintf("[%4s]", "äö"), "[  äö]"},
      {Sprintf("[%.2s]", "äöü"), "[äö]"},
      {Sprintf("[%-05d]", 1), "[1    ]"},
  });
}

// Under %d the result is a count of nanoseconds whatever unit the argument has, so 3s gives
// 3000000000. Smaller units stay even when zero, as in 1h0m0s.
TEST(SprintfTest, DurationsReadAsHoursMinutesSeconds) {
  ExpectAll({
      {Sprintf("%v", 605s), "10m5s"},
      {Sprintf("%v", 1h), "1h0m0s"},
      {Sprintf("%v", 1500ms), "1.5s"},
      {Sprintf("%v", 100ms), "100ms"},
      {Sprintf("%v", 2us), "2µs"},
      {Sprintf("%v", 1500ns), "1.5µs"},
      {Sprintf("%v", 7ns), "7ns"},
      {Sprintf("%v", 0s), "0s"},
      {Sprintf("%v", -2s), "-2s"},
      {Sprintf("%v", std::chrono::hours(26) + 3min + 4ms), "26h3m0.004s"},
      {Sprintf("%v", std::chrono::duration<double>(0.25)), "250ms"},
      {Sprintf("%s|%d", 3s, 3s), "3s|3000000000"},
  });
}

TEST(SprintfTest, TimesInUtc) {
  using namespace std::chrono;
  const sys_days day = year{2026} / December / 15;
  ExpectAll({
      {Sprintf("%v", day + 11h + 47min + 30s + 123456789ns),
       "2026-12-15 11:47:30.123456789 +0000 UTC"},
      {Sprintf("%v", time_point_cast<system_clock::duration>(day + 5s + 500ms)),
       "2026-12-15 00:00:05.5 +0000 UTC"},
      {Sprintf("%v", sys_seconds(day)), "2026-12-15 00:00:00 +0000 UTC"},
  });
}

TEST(SprintfTest, ContainersAndPointers) {
  const int five = 5;
  // An unordered_map has no specified iteration order, so the expected amy, bob, zed holds only if
  // the formatter sorts by key.
  const std::unordered_map<std::string, int> scores{{"zed", 1}, {"amy", 2}, {"bob", 3}};
  ExpectAll({
      {Sprintf("%v", std::vector<int>{1, 2, 3}), "[1 2 3]"},
      {Sprintf("%d", std::vector<int>{}), "[]"},
      {Sprintf("%q", std::vector<std::string>{"a", "b"}), "[\"a\" \"b\"]"},
      {Sprintf("%v", std::set<int>{3, 1}), "[1 3]"},
      {Sprintf("%v", std::map<int, std::string>{{2, "b"}, {1, "a"}}), "map[1:a 2:b]"},
      {Sprintf("%v", scores), "map[amy:2 bob:3 zed:1]"},
      {Sprintf("%v %v", std::optional<int>(4), std::optional<int>()), "4 <nil>"},
      {Sprintf("%v %v", std::make_shared<std::string>("s"), std::shared_ptr<int>()), "s <nil>"},
      {Sprintf("%v %v", std::make_unique<int>(9), &five), "9 5"},
      {Sprintf("%v", static_cast<const int*>(nullptr)), "<nil>"},
      {Sprintf("%v", std::vector<std::optional<int>>{1, std::nullopt}), "[1 <nil>]"},
  });
}

// The verb applies to each field in turn, so %s on a Day reports two separate int mistakes inside
// intact braces.
TEST(SprintfTest, RecordsShowFieldNamesInTheDetailedForm) {
  const sample::Person person{"Ann", {1990, 4}, {{2001, 1}, {2010, 12}}, {{"home", {2020, 2}}}};
  ExpectAll({
      {Sprintf("%v", sample::Day{2024, 3}), "{2024 3}"},
      {Sprintf("%+v", sample::Day{2024, 3}), "{Year:2024 Month:3}"},
      {Sprintf("%v", person), "{Ann {1990 4} [{2001 1} {2010 12}] map[home:{2020 2}]}"},
      {Sprintf("%+v", person),
       "{Name:Ann Born:{Year:1990 Month:4} Moves:[{Year:2001 Month:1} {Year:2010 Month:12}] "
       "Homes:map[home:{Year:2020 Month:2}]}"},
      {Sprintf("%d", sample::Day{2024, 3}), "{2024 3}"},
      {Sprintf("%s", sample::Day{2024, 3}), "{%!s(int=2024) %!s(int=3)}"},
  });
}

// A mistake becomes part of the result instead of stopping the call. Width still applies to the
// value inside the parentheses, so %5d pads hi to five characters, while an excessive width is
// reported and dropped.
TEST(SprintfTest, MistakesShowInTheText) {
  ExpectAll({
      {Sprintf("%d"), "%!d(MISSING)"},
      {Sprintf("%s and %v", "a"), "a and %!v(MISSING)"},
      {Sprintf("x", 1, "a"), "x%!(EXTRA int=1, string=a)"},
      {Sprintf("%d", "hello"), "%!d(string=hello)"},
      {Sprintf("%s", 5), "%!s(int=5)"},
      {Sprintf("%d", true), "%!d(bool=true)"},
      {Sprintf("%d", 2.5), "%!d(float64=2.5)"},
      {Sprintf("%d", Error("e")), "%!d(error=e)"},
      {Sprintf("%z", 1), "%!z(int=1)"},
      {Sprintf("%d", std::vector<std::string>{"a"}), "[%!d(string=a)]"},
      {Sprintf("%5d", "hi"), "%!d(string=   hi)"},
      {Sprintf("%d", nullptr), "%!d(<nil>)"},
      {Sprintf("end %"), "end %!(NOVERB)"},
      {Sprintf("%é", 1), "%!é(int=1)"},
      {Sprintf("%99999999d", 1), "%!(BADWIDTH)1"},
  });
}

}  // namespace
}  // namespace tellora::fmt
