#include "tray/config/configuration.h"

namespace tellora::tray::config {

namespace {

// Parameters must tell an absent or null map from an empty one, which the decoder's
// map support does not; through this view nlohmann sees the raw value, null included.
struct OptionalParameters {
  std::optional<ParameterMap>* target;
};

// Throws nlohmann's type error for a non-object or a non-string value; the decoder turns
// that into its error.
void from_json(const json::Json& value, OptionalParameters& parameters) {
  if (value.is_null()) {
    parameters.target->reset();
    return;
  }
  parameters.target->emplace(value.get<ParameterMap>());
}

}  // namespace

std::string getIconFileName(const std::string& url) {
  const std::string beforeQuery = url.substr(0, url.find('?'));
  const auto slash = beforeQuery.rfind('/');
  return slash == std::string::npos ? beforeQuery : beforeQuery.substr(slash + 1);
}

void DecodeFields(json::Decoder& d, Configuration& c) {
  d.Field("IconFile", c.IconFile)
      .Field("MacIconFile", c.MacIconFile)
      .Field("IconFileNotification", c.IconFileNotification)
      .Field("RebootNotificationIconFile", c.RebootNotificationIconFile)
      .Field("IconTooltip", c.IconTooltip)
      .Field("QAMode", c.QAMode)
      .Field("HiddenMode", c.HiddenMode)
      .Field("Menu", c.Menu)
      .Field("ContactDetails", c.ContactDetails)
      .Field("ShowSystemInformation", c.ShowSystemInformation)
      .Field("UrgencyWindowMinutes", c.UrgencyWindowMinutes);
}

void DecodeFields(json::Decoder& d, MenuItem& item) {
  OptionalParameters parameters{&item.Parameters};
  d.Field("Title", item.Title)
      .Field("Tooltip", item.Tooltip)
      .Field("Action", item.Action)
      .Field("Parameters", parameters)
      .Field("Menu", item.Menu);
}

void DecodeFields(json::Decoder& d, KeyValue& kv) {
  d.Field("Key", kv.Key).Field("Value", kv.Value);
}

void FormatRecord(fmt::RecordWriter& w, const Configuration& c) {
  w.Field("IconFile", c.IconFile);
  w.Field("MacIconFile", c.MacIconFile);
  w.Field("IconFileNotification", c.IconFileNotification);
  w.Field("RebootNotificationIconFile", c.RebootNotificationIconFile);
  w.Field("IconTooltip", c.IconTooltip);
  w.Field("QAMode", c.QAMode);
  w.Field("HiddenMode", c.HiddenMode);
  w.Field("Menu", c.Menu);
  w.Field("ContactDetails", c.ContactDetails);
  w.Field("ShowSystemInformation", c.ShowSystemInformation);
}

void FormatRecord(fmt::RecordWriter& w, const MenuItem& item) {
  w.Field("Title", item.Title);
  w.Field("Tooltip", item.Tooltip);
  w.Field("Action", item.Action);
  // A missing map prints like an empty one, as the log lines always have.
  w.Field("Parameters", item.Parameters ? *item.Parameters : ParameterMap{});
  w.Field("Menu", item.Menu);
}

void FormatRecord(fmt::RecordWriter& w, const KeyValue& kv) {
  w.Field("Key", kv.Key);
  w.Field("Value", kv.Value);
}

Status DecodeConfiguration(std::string_view text, Configuration& out) {
  return json::Decode(text, out, json::KeyMatch::kExactPreferred);
}

}  // namespace tellora::tray::config
