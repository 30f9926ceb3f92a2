/*
 * Turns a flat list of messages into the rows of the history. The caller passes the present and a
 * function that maps an instant to a local day number; a message belongs to today when its day
 * number equals that of the present. SystemLocalDay and the functions made by LocalDayIn are two
 * such mappings, one using the C library's zone and one a given zone.
 */
#include "tray/mainwindow/message_list.h"

#include <date/tz.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "common/format/format.h"
#include "tray/language/translate.h"

namespace tellora::tray::mainwindow {

namespace {

// Whole seconds, rounded toward minus infinity, so a date just before midnight stays on
// its own day.
std::int64_t CutToSeconds(std::int64_t milliseconds) {
  // Plain division would round toward zero: -1 ms must give -1, the last second of 1969, not 0.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::milliseconds(milliseconds)).count();
}

std::int64_t DaysSince1970(const date::year_month_day& day) {
  return date::sys_days(day).time_since_epoch().count();
}

MessageListItem Header(const std::string& format, std::size_t count) {
  MessageListItem header;
  header.HeaderText = fmt::Sprintf(format, count);
  header.ShowSeparator = true;
  return header;
}

}  // namespace

std::int64_t SystemLocalDay(std::int64_t seconds) {
  // As the window layer does: the TZ variable may have changed since the last call.
  ::tzset();
  const std::time_t instant = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r returns null when the year does not fit into std::tm; the UTC day is used then.
  if (::localtime_r(&instant, &local) == nullptr) return LocalDayIn(nullptr)(seconds);
  // tm_year counts from 1900 and tm_mon from 0, so 2026-12-16 arrives as 126, 11, 16.
  return DaysSince1970(date::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday);
}

LocalDayOf LocalDayIn(const date::time_zone* zone) {
  // Only the pointer is captured, so the zone must outlive the returned function.
  return [zone](std::int64_t seconds) -> std::int64_t {
    const std::chrono::sys_seconds instant{std::chrono::seconds(seconds)};
    if (zone == nullptr) return std::chrono::floor<date::days>(instant).time_since_epoch().count();
    // Shifting to local time before the cut decides the day: 1710027000 is day 19791 in UTC but
    // 19792 in Berlin, an hour ahead.
    return std::chrono::floor<date::days>(zone->to_local(instant)).time_since_epoch().count();
  };
}

std::vector<MessageListItem> buildListWithGroups(std::vector<MessageListItem> list,
                                                 std::int64_t nowSeconds,
                                                 const LocalDayOf& localDay) {
  if (list.empty()) return {};
  const std::int64_t today = localDay(nowSeconds);
  std::vector<MessageListItem> todays;
  std::vector<MessageListItem> others;
  for (MessageListItem& item : list) {
    // Tested for equality, so a message dated tomorrow joins the others; no row is dropped.
    const bool isToday = localDay(CutToSeconds(item.Date)) == today;
    (isToday ? todays : others).push_back(std::move(item));
  }
  auto newestFirst = [](const MessageListItem& a, const MessageListItem& b) {
    return a.Date > b.Date;
  };
  // The sort is not stable, so messages with equal dates may come out in either order.
  std::sort(todays.begin(), todays.end(), newestFirst);
  std::sort(others.begin(), others.end(), newestFirst);

  std::vector<MessageListItem> result;
  result.reserve(todays.size() + others.size() + 2);
  // The text is translated with its placeholder and the count is filled in afterwards, so a
  // translation has to keep the %v.
  result.push_back(Header(language::Translate("History", "Today (%v)"), todays.size()));
  std::move(todays.begin(), todays.end(), std::back_inserter(result));
  result.push_back(Header(language::Translate("History", "Last 30 days (%v)"), others.size()));
  std::move(others.begin(), others.end(), std::back_inserter(result));
  return result;
}

}  // namespace tellora::tray::mainwindow
