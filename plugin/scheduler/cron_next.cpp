#include "plugin/scheduler/cron_next.h"

#include <date/tz.h>

#include "plugin/scheduler/schedule.h"

namespace tellora::plugin::scheduler {

namespace {

using date::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using Time = std::chrono::system_clock::time_point;

bool DayMatches(const CronFields& fields, date::local_days day) {
  const date::year_month_day date{day};
  if (!fields.months.test(static_cast<unsigned>(date.month()))) return false;
  const bool dayOfMonth = fields.daysOfMonth.test(static_cast<unsigned>(date.day()));
  const bool dayOfWeek = fields.daysOfWeek.test(date::weekday{day}.c_encoding());
  if (fields.dayOfMonthStar || fields.dayOfWeekStar) return dayOfMonth && dayOfWeek;
  return dayOfMonth || dayOfWeek;
}

// A zone's offsets by local time. A local time a day or more away from both ends of the
// period last looked up (farther than any change of offset) happens once, at that
// period's offset, so most look-ups need no search of the zone's history.
class Periods {
 public:
  explicit Periods(const date::time_zone& zone) : zone_(zone) {}

  date::local_info Info(date::local_seconds local) {
    if (period_) {
      const date::sys_seconds at{local.time_since_epoch() - period_->offset};
      if (at >= period_->begin + days{1} && at < period_->end - days{1}) {
        return {date::local_info::unique, *period_, {}};
      }
    }
    const date::local_info info = zone_.get_info(local);
    if (info.result == date::local_info::unique) period_ = info.first;
    return info;
  }

 private:
  const date::time_zone& zone_;
  std::optional<date::sys_info> period_;
};

// Local times offered in wall-clock order, keeping the earliest run after `after`.
// The first passing of a local time (or the end of the gap that skips it) never comes
// before that of an earlier local time, so the search ends at the first one that is
// after `after`; a second passing is only earlier when its local time was offered before.
class Search {
 public:
  Search(const date::time_zone& zone, Time after, bool repeatedToo)
      : periods_(zone),
        after_(after),
        localAfter_(date::floor<seconds>(zone.to_local(after))),
        repeatedToo_(repeatedToo) {}

  // False once the answer is known.
  bool Offer(date::local_seconds local) {
    if (local + days{1} <= localAfter_) return true;  // before `after` whatever the offset
    const date::local_info info = periods_.Info(local);
    const auto at = [&](seconds offset) {
      return date::sys_seconds{local.time_since_epoch() - offset};
    };
    const date::sys_seconds first =
        info.result == date::local_info::nonexistent ? info.first.end : at(info.first.offset);
    if (info.result == date::local_info::ambiguous && repeatedToo_) Keep(at(info.second.offset));
    Keep(first);
    return first <= after_;
  }

  const std::optional<Time>& Best() const { return best_; }

 private:
  void Keep(date::sys_seconds when) {
    if (when > after_ && (!best_ || when < *best_)) best_ = when;
  }

  Periods periods_;
  const Time after_;
  const date::local_seconds localAfter_;
  const bool repeatedToo_;
  std::optional<Time> best_;
};

// False once the search has its answer.
bool OfferDay(const CronFields& fields, date::local_days day, Search& search) {
  for (int hour = 0; hour < 24; ++hour) {
    if (!fields.hours.test(hour)) continue;
    for (int minute = 0; minute < 60; ++minute) {
      if (fields.minutes.test(minute) && !search.Offer(day + hours{hour} + minutes{minute})) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<Time> NextCronTime(const CronFields& fields, const date::time_zone& zone,
                                 Time after) {
  Search search(zone, after, fields.everyHour);
  // From the day before: around a change of offset a local time of yesterday may still
  // be to come.
  const auto today = date::floor<days>(zone.to_local(after));
  for (auto day = today - days{1}; day <= today + kSearchDays; day += days{1}) {
    if (DayMatches(fields, day) && !OfferDay(fields, day, search)) break;
  }
  return search.Best();
}

}  // namespace tellora::plugin::scheduler
