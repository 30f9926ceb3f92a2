#include "tray/mainwindow/message_list.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>

#include "common/format/format.h"

namespace tellora::tray::mainwindow {

namespace {

using Seconds = std::chrono::sys_seconds;

date::local_days LocalDay(Seconds instant, const date::time_zone* zone) {
  if (zone == nullptr)
    return date::local_days{std::chrono::floor<date::days>(instant).time_since_epoch()};
  return std::chrono::floor<date::days>(zone->to_local(instant));
}

// Whole seconds, rounded toward minus infinity, so a date just before midnight stays on
// its own day.
Seconds CutToSeconds(std::int64_t milliseconds) {
  return std::chrono::floor<std::chrono::seconds>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(milliseconds)));
}

MessageListItem Header(const char* format, std::size_t count) {
  MessageListItem header;
  header.HeaderText = fmt::Sprintf(format, count);
  header.ShowSeparator = true;
  return header;
}

}  // namespace

std::vector<MessageListItem> buildListWithGroups(std::vector<MessageListItem> list,
                                                 std::int64_t nowSeconds,
                                                 const date::time_zone* zone) {
  if (list.empty()) return {};
  const date::local_days today = LocalDay(Seconds(std::chrono::seconds(nowSeconds)), zone);
  std::vector<MessageListItem> todays;
  std::vector<MessageListItem> others;
  for (MessageListItem& item : list) {
    bool isToday = LocalDay(CutToSeconds(item.Date), zone) == today;
    (isToday ? todays : others).push_back(std::move(item));
  }
  auto newestFirst = [](const MessageListItem& a, const MessageListItem& b) {
    return a.Date > b.Date;
  };
  std::sort(todays.begin(), todays.end(), newestFirst);
  std::sort(others.begin(), others.end(), newestFirst);

  std::vector<MessageListItem> result;
  result.reserve(todays.size() + others.size() + 2);
  result.push_back(Header("Today (%v)", todays.size()));
  std::move(todays.begin(), todays.end(), std::back_inserter(result));
  result.push_back(Header("Last 30 days (%v)", others.size()));
  std::move(others.begin(), others.end(), std::back_inserter(result));
  return result;
}

}  // namespace tellora::tray::mainwindow
