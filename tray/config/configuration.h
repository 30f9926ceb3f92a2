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

// One configured menu entry. `Action` says what it does ("Run", "OpenUrl", "Text",
// "Task", "Ticket", "Quit", "Submenu", "Separator"; anything else does nothing).
struct MenuItem {
  std::string Title;
  std::string Tooltip;  // carried, never shown
  std::string Action;
  std::optional<ParameterMap> Parameters;  // absent and empty differ (a "Task" carries it)
  std::vector<MenuItem> Menu;               // the entries of a "Submenu"

  bool operator==(const MenuItem&) const = default;
};

// One row of the contact details or of the system information report.
struct KeyValue {
  std::string Key;
  std::string Value;

  bool operator==(const KeyValue&) const = default;
};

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

  bool operator==(const Configuration&) const = default;
};

}  // namespace tellora::tray::config
