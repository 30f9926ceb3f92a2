/*
 * Converts message dates to Unix seconds and pairs them into a validity window. Both ends are
 * converted against the same `now`, so two offset dates keep their distance from each other.
 */
#include "plugin/queue/local_date.h"

#include <date/tz.h>

#include <chrono>
#include <exception>

namespace tellora::plugin::queue {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;

date::local_seconds LocalFields(const model::DateTime& d) {
  const date::year_month_day day{date::year{d.year}, date::month{static_cast<unsigned>(d.month)},
                                 date::day{static_cast<unsigned>(d.day)}};
  return date::local_days{day} + std::chrono::hours{d.hour} + std::chrono::minutes{d.minute} +
         std::chrono::seconds{d.second};
}

std::int64_t UnixSeconds(date::sys_seconds when) { return when.time_since_epoch().count(); }

}  // namespace

std::int64_t getLocalDate(const model::DateTime& date, std::int64_t now,
                          const date::time_zone* zone) {
  // Hour 1 and minute 30 give now + 3600 + 1800 = now + 5400.
  if (date.year == 0) return now + date.hour * kSecondsPerHour + date.minute * kSecondsPerMinute;
  const date::local_seconds local = LocalFields(date);
  // The local second count relabelled as UTC, needed both without a zone and in the catch below.
  const date::sys_seconds asUtc{local.time_since_epoch()};
  if (zone == nullptr) return UnixSeconds(asUtc);
  try {
    // Without a choose argument to_sys would throw for ambiguous and nonexistent local times.
    return UnixSeconds(zone->to_sys(local, date::choose::earliest));
  } catch (const std::exception&) {
    // Only damaged zone data gets here; reading the fields as UTC is the least surprise.
    return UnixSeconds(asUtc);
  }
}

ValidityWindow parseMessageParameters(std::int64_t now, const model::BaseUIMessage* message,
                                      std::int64_t expirationTime, const date::time_zone* zone) {
  if (message == nullptr) return {now, now + expirationTime};
  const std::int64_t from = message->StartDate ? getLocalDate(*message->StartDate, now, zone) : now;
  // Nothing here orders the two ends, so ValidTo can lie before ValidFrom.
  return {from, getLocalDate(message->ExpirationDate, now, zone)};
}

}  // namespace tellora::plugin::queue
