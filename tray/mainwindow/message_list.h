// The rows of the message history and how they are grouped before they are shown.
// Thread-safety: plain values and pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace date {
class time_zone;
}  // namespace date

namespace tellora::tray::mainwindow {

// One row of the history: a group header when HeaderText is not empty, else a message.
struct MessageListItem {
  std::string HeaderText{};
  bool ShowSeparator = false;  // header rows
  std::string ID{};
  bool RequiresReply = false;
  std::vector<std::string> ReplyOptions{};
  bool ReplySent = false;
  std::string ReplyText{};  // the user's answer, or "_READ_"
  std::string Text{};
  std::string Icon{};     // "message" or "warning"
  std::int64_t Date = 0;  // milliseconds since 1970

  bool operator==(const MessageListItem&) const = default;
};

// The calendar day (days since 1970-01-01) on which an instant (seconds since 1970) falls
// where the user is.
using LocalDayOf = std::function<std::int64_t(std::int64_t seconds)>;

// The C library's local time: the zone the TZ variable names when it is set, else the
// system's. The window layer labels the history's rows with the same local time, so the
// "Today" group and the rows' labels always agree.
std::int64_t SystemLocalDay(std::int64_t seconds);

// The calendar day in `zone`; null means UTC.
LocalDayOf LocalDayIn(const date::time_zone* zone);

// Splits `list` into the messages of today and the others, by the local calendar day of
// each date cut to whole seconds against `nowSeconds` (seconds since 1970), each group
// newest first under its header "Today (n)" / "Last 30 days (n)". Both headers are present
// unless `list` is empty, which gives an empty result.
std::vector<MessageListItem> buildListWithGroups(std::vector<MessageListItem> list,
                                                 std::int64_t nowSeconds,
                                                 const LocalDayOf& localDay);

}  // namespace tellora::tray::mainwindow
