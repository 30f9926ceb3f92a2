// The tray's configuration file, "configuration.json", as records.
// Keys are the field names; reading is lenient (see common/json/decode.h): keys
// match without regard to letter case, unknown keys are ignored, a missing key
// leaves the field empty and a value of the wrong JSON type makes the file
// invalid.
// Thread-safety: plain values; a loaded Configuration is never changed, share it
// as std::shared_ptr<const Configuration>.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/format/format.h"
#include "common/json/decode.h"

namespace tellora::tray::config {

using ParameterMap = std::map<std::string, std::string>;

// The file name an icon address is saved under: the text before the first "?", after
// its last "/" ("https://x/a/icon.png?v=2" -> "icon.png"; "https://x/" -> "").
std::string getIconFileName(const std::string& url);

// One configured menu entry. `Action` says what it does ("Run", "OpenUrl", "Text",
// "Task", "Ticket", "Quit", "Submenu", "Separator"; anything else does nothing).
struct MenuItem {
  std::string Title;
  std::string Tooltip;  // carried, never shown
  std::string Action;
  std::optional<ParameterMap> Parameters;  // absent and empty differ (a "Task" carries it)
  std::vector<MenuItem> Menu;              // the entries of a "Submenu"

  bool operator==(const MenuItem&) const = default;
};

// One row of the contact details or of the system information report.
struct KeyValue {
  std::string Key;
  std::string Value;

  bool operator==(const KeyValue&) const = default;
};

inline constexpr std::int64_t kDefaultUrgencyWindowMinutes = 15;
inline constexpr std::int64_t kMaxUrgencyWindowMinutes = 366 * 24 * 60;

struct Configuration {
  std::string IconFile;                    // fetched only
  std::string MacIconFile;                 // status item icon: file name or web address
  std::string IconFileNotification;        // fetched only
  std::string RebootNotificationIconFile;  // fetched only
  std::string IconTooltip;                 // tooltip and history heading
  bool QAMode = false;                     // suppresses the start-up notification
  bool HiddenMode = false;                 // disabled by policy: no status item
  std::vector<MenuItem> Menu;
  std::vector<KeyValue> ContactDetails;
  bool ShowSystemInformation = false;
  // While pop-ups are held (a full-screen window, a locked screen), a message whose validity
  // ends within this many minutes is shown anyway. Not printed in the record's log form.
  std::int64_t UrgencyWindowMinutes = kDefaultUrgencyWindowMinutes;

  // getIconFileName of MacIconFile, IconFile, IconFileNotification and
  // RebootNotificationIconFile.
  std::string GetMacIconFileName() const { return getIconFileName(MacIconFile); }
  std::string GetIconFileName() const { return getIconFileName(IconFile); }
  std::string GetIconFileNameNotification() const { return getIconFileName(IconFileNotification); }
  std::string GetRebootNotificationIconFileName() const {
    return getIconFileName(RebootNotificationIconFile);
  }

  bool operator==(const Configuration&) const = default;
};

// Keys are exactly the field names. A Parameters value must be an object of strings;
// null or absent leaves no map.
void DecodeFields(json::Decoder& d, Configuration& c);
void DecodeFields(json::Decoder& d, MenuItem& item);
void DecodeFields(json::Decoder& d, KeyValue& kv);

// The configuration file's text into `out`: keys match regardless of letter case, and of two
// keys for one field the one spelled as the field wins (the file is written for us); a key
// given twice, exactly, is an error.
Status DecodeConfiguration(std::string_view text, Configuration& out);

// "%+v" prints the fields by name, e.g. {Key:Phone Value:555}; no Parameters print as map[].
void FormatRecord(fmt::RecordWriter& w, const Configuration& c);
void FormatRecord(fmt::RecordWriter& w, const MenuItem& item);
void FormatRecord(fmt::RecordWriter& w, const KeyValue& kv);

}  // namespace tellora::tray::config
