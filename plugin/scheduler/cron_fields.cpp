/*
 * Parses a five-field cron expression into one bit set per field, where a bit's index is the
 * allowed value. ParseCronFields splits the text into words and pairs them by position with the
 * field specs. ParseField joins the elements of a comma list, ParsePart steps through one
 * element's range, and ParseRange and ParseValue turn numbers or names into its bounds. The work
 * is done in 64-bit sets, which are cut to the sizes of CronFields at the end. An error within a
 * field ends the parse and carries that field's name.
 */
#include "plugin/scheduler/cron_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "plugin/scheduler/text.h"

namespace tellora::plugin::scheduler {

namespace {

using Bits = std::bitset<64>;

constexpr std::array<std::string_view, 12> kMonthNames{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 7> kDayNames{"SUN", "MON", "TUE", "WED",
                                                    "THU", "FRI", "SAT"};

struct FieldSpec {
  std::string_view name;
  int min;
  int max;
  int starMax;  // the top of "*": 6 for day of week, where 7 is Sunday again
  std::span<const std::string_view> names;  // names[i] stands for min + i
  bool allowsQuestion;
};

constexpr FieldSpec kMinute{"minute", 0, 59, 59, {}, false};
constexpr FieldSpec kHour{"hour", 0, 23, 23, {}, false};
constexpr FieldSpec kDayOfMonth{"day of month", 1, 31, 31, {}, true};
constexpr FieldSpec kMonth{"month", 1, 12, 12, kMonthNames, false};
// ParseRange knows this field by its address, so it must be given this object itself, not a copy.
constexpr FieldSpec kDayOfWeek{"day of week", 0, 7, 6, kDayNames, true};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a run of digits, saturating at 10000 (beyond every field and step).
int SmallNumber(std::string_view digits) {
  int value = 0;
  // The cap is applied at each digit, so a long run of digits cannot overflow int: "99999" gives
  // 10000.
  for (char c : digits) value = std::min(value * 10 + (c - '0'), 10000);
  return value;
}

Result<int> ParseValue(const FieldSpec& spec, std::string_view token) {
  if (AllDigits(token)) {
    const int value = SmallNumber(token);
    if (value < spec.min || value > spec.max) {
      return Fail(std::string(token) + " is out of range " + std::to_string(spec.min) + "-" +
                  std::to_string(spec.max));
    }
    return value;
  }
  if (spec.names.empty()) return Fail(Quoted(token) + " is not a number");
  auto found = std::find(spec.names.begin(), spec.names.end(), ToUpper(token));
  if (found == spec.names.end()) return Fail("unknown name " + Quoted(token));
  // The names run upwards from min: "MAR" is at index 2, so the month is 1 + 2 = 3.
  return spec.min + static_cast<int>(found - spec.names.begin());
}

Result<int> ParseStep(std::string_view step, std::string_view part) {
  // A step of 0 would keep the loop in ParsePart on one value for ever.
  if (!AllDigits(step) || SmallNumber(step) == 0) {
    return Fail("bad step " + Quoted(step) + " in " + Quoted(part));
  }
  return SmallNumber(step);
}

struct Range {
  int low;
  int high;
};

// "*", "?", "a", "a-b"; a lone value with a step runs to the top of the field.
Result<Range> ParseRange(const FieldSpec& spec, std::string_view text, bool stepped) {
  if (text == "*" || text == "?") {
    if (text == "?" && !spec.allowsQuestion) {
      return Fail("\"?\" is only allowed in the day fields");
    }
    return Range{spec.min, spec.starMax};
  }
  const auto dash = text.find('-');
  auto low = ParseValue(spec, text.substr(0, dash));
  if (!low) return Fail(low.error());
  if (dash == std::string_view::npos) {
    // For days of the week "1/2" runs to 6 and gives 1, 3, 5; a top of 7 would add Sunday. max
    // matters for "7/2": 6 lies below 7, and the range would be empty.
    return Range{*low, stepped ? std::max(*low, spec.starMax) : *low};
  }
  auto high = ParseValue(spec, text.substr(dash + 1));
  if (!high) return Fail(high.error());
  // Sunday ends a range of days as 7: "FRI-SUN".
  const int top = (&spec == &kDayOfWeek && *high == 0) ? 7 : *high;
  if (*low > top) return Fail("range " + std::string(text) + " runs backwards");
  return Range{*low, top};
}

// One element of a list: a range with an optional "/step".
Result<Bits> ParsePart(const FieldSpec& spec, std::string_view part) {
  const auto slash = part.find('/');
  int step = 1;
  if (slash != std::string_view::npos) {
    auto parsed = ParseStep(part.substr(slash + 1), part);
    if (!parsed) return Fail(parsed.error());
    step = *parsed;
  }
  auto range = ParseRange(spec, part.substr(0, slash), slash != std::string_view::npos);
  if (!range) return Fail(range.error());
  Bits bits;
  // Both ends belong to the range: "1-10/4" sets 1, 5 and 9. A step larger than the range, as in
  // "5-10/100", sets the low value alone.
  for (int value = range->low; value <= range->high; value += step) bits.set(value);
  return bits;
}

Result<Bits> ParseField(const FieldSpec& spec, std::string_view field) {
  Bits bits;
  for (std::string_view part : Split(field, ',')) {
    // This error stands only when the element is empty; otherwise ParsePart's result replaces it.
    Result<Bits> parsed = Fail("empty list element in " + Quoted(field));
    if (!part.empty()) parsed = ParsePart(spec, part);
    if (!parsed) return Fail(Error::Wrap(parsed.error(), spec.name));
    bits |= *parsed;
  }
  return bits;
}

bool BeginsWithStar(std::string_view field) { return field[0] == '*' || field[0] == '?'; }

template <std::size_t N>
std::bitset<N> Narrow(const Bits& bits) {
  return std::bitset<N>(bits.to_ullong());
}

}  // namespace

Result<CronFields> ParseCronFields(std::string_view text) {
  const std::vector<std::string_view> fields = Words(text);
  if (fields.size() != 5) {
    return Fail("expected 5 fields, found " + std::to_string(fields.size()) + ": " +
                Quoted(Trim(text)));
  }
  const std::array<const FieldSpec*, 5> specs{&kMinute, &kHour, &kDayOfMonth, &kMonth, &kDayOfWeek};
  std::array<Bits, 5> sets;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    auto parsed = ParseField(*specs[i], fields[i]);
    if (!parsed) return Fail(parsed.error());
    sets[i] = *parsed;
  }
  // Must come before Narrow<7>, which drops bit 7 without an error: "FRI-SUN" sets 5, 6 and 7 and
  // ends as 0, 5 and 6.
  if (sets[4].test(7)) sets[4].set(0);  // 7 is Sunday too
  CronFields cron;
  cron.minutes = Narrow<60>(sets[0]);
  cron.hours = Narrow<24>(sets[1]);
  cron.daysOfMonth = Narrow<32>(sets[2]);
  cron.months = Narrow<13>(sets[3]);
  cron.daysOfWeek = Narrow<7>(sets[4]);
  cron.dayOfMonthStar = BeginsWithStar(fields[2]);
  cron.dayOfWeekStar = BeginsWithStar(fields[4]);
  cron.everyHour = fields[1] == "*";
  return cron;
}

}  // namespace tellora::plugin::scheduler
