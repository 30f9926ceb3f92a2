/*
 * Turns schedule text into a Schedule and finds its next run. Parse peels the text from the left:
 * an optional zone, then either a descriptor or five cron fields. The resulting ScheduleRule holds
 * cron fields or an interval, and Next chooses between NextCronTime and NextEvery by which one is
 * there. The rule is const and shared, so copies of a Schedule differ at most in their start time.
 */
#include "plugin/scheduler/schedule.h"

#include <array>
#include <string>
#include <variant>

#include "common/system/time_zone.h"
#include "plugin/scheduler/cron_fields.h"
#include "plugin/scheduler/cron_next.h"
#include "plugin/scheduler/duration.h"
#include "plugin/scheduler/text.h"

namespace tellora::plugin::scheduler {

using std::chrono::seconds;

// Complete only in this file: Schedule holds it through a shared_ptr, which may point to an
// incomplete type, so schedule.h needs no cron headers.
struct ScheduleRule {
  std::variant<CronFields, seconds> when;  // cron fields, or the interval of "@every"
};

namespace {

struct Descriptor {
  std::string_view name;
  std::string_view fields;
};

// Names are in capitals because ParseDescriptor compares them with the output of ToUpper.
constexpr std::array<Descriptor, 7> kDescriptors{{
    {"@YEARLY", "0 0 1 1 *"},
    {"@ANNUALLY", "0 0 1 1 *"},
    {"@MONTHLY", "0 0 1 * *"},
    {"@WEEKLY", "0 0 * * 0"},
    {"@DAILY", "0 0 * * *"},
    {"@MIDNIGHT", "0 0 * * *"},
    {"@HOURLY", "0 * * * *"},
}};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The computer's zone; UTC when it can't be read.
Result<const date::time_zone*> LocalZoneOrUtc() {
  if (auto local = sys::LocalZone()) return local;
  auto utc = sys::ZoneNamed("UTC");
  if (!utc) return Fail(Error::Wrap(utc.error(), "no time zone data"));
  return utc;
}

// Takes a leading "CRON_TZ=<zone>" or "TZ=<zone>" off `text`; the local zone without one.
Result<const date::time_zone*> TakeZone(std::string_view& text) {
  for (std::string_view prefix : {"CRON_TZ=", "TZ="}) {
    if (!text.starts_with(prefix)) continue;
    const auto end = text.find_first_of(" \t\r\n\v\f");
    // Without a blank, `end` is npos and the count is huge; substr cuts it to what is left, so
    // "CRON_TZ=UTC" still gives "UTC".
    const std::string_view name = text.substr(prefix.size(), end - prefix.size());
    text = end == std::string_view::npos ? std::string_view{} : Trim(text.substr(end));
    auto zone = sys::ZoneNamed(name);
    if (!zone) return Fail("unknown time zone " + Quoted(name));
    return zone;
  }
  return LocalZoneOrUtc();
}

Result<seconds> ParseEvery(std::string_view text) {
  if (text.empty()) return Fail("@every: missing duration");
  auto duration = ParseDuration(text);
  if (!duration) return Fail(Error::Wrap(duration.error(), "@every"));
  // Must come before the rounding below, which would turn a negative duration into one second.
  if (duration->count() <= 0) return Fail("@every: duration " + Quoted(text) + " is not positive");
  // The cast cuts toward zero: 1.5s becomes 1s, and 500ms becomes 0 and is raised to 1s.
  return std::max(std::chrono::duration_cast<seconds>(*duration), seconds{1});
}

Result<ScheduleRule> ParseDescriptor(std::string_view text) {
  const auto end = text.find_first_of(" \t\r\n\v\f");
  const std::string_view written = text.substr(0, end);
  const std::string name = ToUpper(written);
  const std::string_view rest = end == std::string_view::npos ? "" : Trim(text.substr(end));
  if (name == "@EVERY") {
    auto every = ParseEvery(rest);
    if (!every) return Fail(every.error());
    return ScheduleRule{*every};
  }
  for (const auto& descriptor : kDescriptors) {
    if (name != descriptor.name) continue;
    if (!rest.empty()) return Fail("unexpected " + Quoted(rest) + " after " + std::string(written));
    // Dereferenced without a check, so each entry of kDescriptors must hold a valid five-field
    // line.
    return ScheduleRule{*ParseCronFields(descriptor.fields)};
  }
  return Fail("unknown descriptor " + Quoted(written));
}

Result<ScheduleRule> ParseRule(std::string_view text) {
  if (text.starts_with('@')) return ParseDescriptor(text);
  auto fields = ParseCronFields(text);
  if (!fields) return Fail(fields.error());
  return ScheduleRule{*fields};
}

// nullopt for an interval longer than the search reaches: the run after it would lie beyond
// kSearchYears, and possibly beyond what a time point can hold.
std::optional<Time> NextEvery(seconds interval, Time start, Time after) {
  if (interval > kSearchDays) return std::nullopt;
  const Time origin = std::chrono::floor<seconds>(start);
  // The division counts whole periods gone by, and adding one makes the run strictly later: with
  // 1h, 2h30m after the origin gives 3, and exactly 3h gives 4. Before the origin the quotient
  // could be negative and name a run ahead of the start, so the first period is used.
  const auto periods = after < origin ? 1 : (after - origin) / interval + 1;
  return origin + periods * interval;
}

}  // namespace

Schedule::Schedule(std::shared_ptr<const ScheduleRule> rule, const date::time_zone* zone)
    : rule_(std::move(rule)), zone_(zone) {}

std::optional<Time> Schedule::Next(Time after) const {
  if (const auto* interval = std::get_if<seconds>(&rule_->when)) {
    // Without a start each call counts from its own `after`, so the runs keep no fixed grid
    // between calls.
    return NextEvery(*interval, start_.value_or(after), after);
  }
  return NextCronTime(std::get<CronFields>(rule_->when), *zone_, after);
}

Schedule Schedule::StartingAt(Time start) const {
  Schedule started = *this;
  started.start_ = start;
  return started;
}

Result<Schedule> Parse(std::string_view text) {
  text = Trim(text);
  // Shortens `text`, so the emptiness test has to follow it: a zone with nothing behind it is an
  // empty schedule.
  auto zone = TakeZone(text);
  if (!zone) return Fail(zone.error());
  if (text.empty()) return Fail("empty schedule");
  auto rule = ParseRule(text);
  if (!rule) return Fail(rule.error());
  return Schedule(std::make_shared<const ScheduleRule>(std::move(*rule)), *zone);
}

}  // namespace tellora::plugin::scheduler
