/*
 * Reads and writes tray events and the messages that carry them. Writing has two routes, to_json
 * for ordered documents and json::Writer for direct text, and both must name the same keys in the
 * same order. Reading goes through DecodeEvent and DecodeMessage, which return a Status; the
 * from_json functions turn a failure into an exception, as nlohmann's own conversions do, and the
 * Parse functions return it as a result. An absent map stays apart from an empty one except in
 * printing.
 */
#include "model/tellora/ui_event.h"

#include "common/json/decode.h"
#include "common/json/writer.h"

namespace tellora::model {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

OrderedJson OptionalMap(const std::optional<TextMap>& map) {
  return map ? OrderedJson(*map) : OrderedJson(nullptr);
}

// `raw` stays discarded when the key is missing: the map is then left as it is.
Status DecodeOptionalMap(const Json& raw, std::optional<TextMap>& out, const std::string& path) {
  if (raw.is_discarded()) return {};
  if (raw.is_null()) {
    out.reset();
    return {};
  }
  // Decoded into a separate map, so a failure leaves `out` as it was.
  TextMap map;
  if (auto decoded = json::DecodeValue(raw, map, path); !decoded) return decoded;
  out = std::move(map);
  return {};
}

Status DecodeEvent(const Json& j, UIEvent& event) {
  if (j.is_null()) return {};
  if (!j.is_object()) return Fail("cannot decode " + std::string(j.type_name()) + " into an event");
  // Null can't stand for a missing key here, as null clears the map; the discarded state marks the
  // third case.
  Json replies(Json::value_t::discarded);
  Json parameters(Json::value_t::discarded);
  json::Decoder d(j, "");
  d.Field("Name", event.Name)
      .Field("Date", event.Date)
      .Field("IsNew", event.IsNew)
      .Field("Replies", replies)
      .Field("Parameters", parameters);
  // Errors in the plain fields end the decoding before either map is touched.
  if (auto done = d.Done(); !done) return done;
  if (auto decoded = DecodeOptionalMap(replies, event.Replies, "Replies"); !decoded) {
    return decoded;
  }
  return DecodeOptionalMap(parameters, event.Parameters, "Parameters");
}

// Null is accepted and changes nothing, so a null text parsed into a new message gives an empty
// one.
Status DecodeMessage(const Json& j, UIMessage& message) {
  if (j.is_null()) return {};
  if (!j.is_object()) {
    return Fail("cannot decode " + std::string(j.type_name()) + " into a UIMessage");
  }
  json::Decoder d(j, "");
  d.Field("Events", message.Events)
      .Field("EndpointID", message.EndpointID)
      .Field("HelpDeskChatAuth", message.HelpDeskChatAuth);
  return d.Done();
}

// Printed for an absent map, which makes it look like an empty one.
const TextMap kNoEntries;

void WriteOptionalMap(json::Writer& w, const std::optional<TextMap>& map) {
  // Null, not {}, keeps absent apart from empty for the reader.
  if (!map) return w.Null();
  w.BeginObject();
  // std::map iterates in ascending key order, compared by bytes, so "ValidTo" comes before "id".
  for (const auto& [key, value] : *map) {
    w.Key(key);
    w.String(value);
  }
  w.EndObject();
}

void WriteEvent(json::Writer& w, const UIEvent& event) {
  w.BeginObject();
  w.Key("Name");
  w.String(event.Name);
  w.Key("Date");
  w.Int(event.Date);
  w.Key("IsNew");
  w.Bool(event.IsNew);
  w.Key("Replies");
  WriteOptionalMap(w, event.Replies);
  w.Key("Parameters");
  WriteOptionalMap(w, event.Parameters);
  w.EndObject();
}

// Gives [] for no events; a caller that wants null has to test for that first.
void WriteEvents(json::Writer& w, const std::vector<UIEvent>& events) {
  w.BeginArray();
  for (const auto& event : events) WriteEvent(w, event);
  w.EndArray();
}

}  // namespace

void to_json(OrderedJson& j, const UIEvent& event) {
  j = OrderedJson::object();
  j["Name"] = event.Name;
  j["Date"] = event.Date;
  j["IsNew"] = event.IsNew;
  j["Replies"] = OptionalMap(event.Replies);
  j["Parameters"] = OptionalMap(event.Parameters);
}

void to_json(OrderedJson& j, const UIMessage& message) {
  j = OrderedJson::object();
  // No events become null here but [] in EncodeUIEvents; the test in EncodeUIMessage must agree
  // with this one.
  j["Events"] = message.Events.empty() ? OrderedJson(nullptr) : OrderedJson(message.Events);
  j["EndpointID"] = message.EndpointID;
  j["HelpDeskChatAuth"] = message.HelpDeskChatAuth;
}

void from_json(const Json& j, UIEvent& event) {
  if (auto decoded = DecodeEvent(j, event); !decoded) {
    throw Json::other_error::create(501, decoded.error().Text(), &j);
  }
}

void from_json(const Json& j, UIMessage& message) {
  if (auto decoded = DecodeMessage(j, message); !decoded) {
    throw Json::other_error::create(501, decoded.error().Text(), &j);
  }
}

void WriteUIEvent(json::Writer& w, const UIEvent& event) { WriteEvent(w, event); }

// Written directly rather than through to_json: these are the plugin's replies, encoded for
// every poll. The bytes are the same (ui_event_test compares both ways).
std::string EncodeUIEvents(const std::vector<UIEvent>& events) {
  json::Writer w;
  WriteEvents(w, events);
  return w.Take();
}

std::string EncodeUIMessage(const UIMessage& message) {
  json::Writer w;
  w.BeginObject();
  w.Key("Events");
  if (message.Events.empty()) {
    w.Null();
  } else {
    WriteEvents(w, message.Events);
  }
  w.Key("EndpointID");
  w.String(message.EndpointID);
  w.Key("HelpDeskChatAuth");
  w.String(message.HelpDeskChatAuth);
  w.EndObject();
  return w.Take();
}

Result<std::vector<UIEvent>> ParseUIEvents(std::string_view text) {
  auto value = json::ParseWholeValue(text);
  if (!value) return Fail(value.error());
  // A failure returns the error alone; events decoded before it are dropped with the local vector.
  std::vector<UIEvent> events;
  if (auto decoded = json::DecodeValue(*value, events); !decoded) return Fail(decoded.error());
  return events;
}

Result<UIMessage> ParseUIMessage(std::string_view text) {
  auto value = json::ParseWholeValue(text);
  if (!value) return Fail(value.error());
  UIMessage message;
  // Calls the decoder directly, which hands back its error without the exception that from_json
  // would throw.
  if (auto decoded = DecodeMessage(*value, message); !decoded) return Fail(decoded.error());
  return message;
}

void FormatRecord(fmt::RecordWriter& w, const UIEvent& event) {
  w.Field("Name", event.Name);
  w.Field("Date", event.Date);
  w.Field("IsNew", event.IsNew);
  w.Field("Replies", event.Replies ? *event.Replies : kNoEntries);
  w.Field("Parameters", event.Parameters ? *event.Parameters : kNoEntries);
}

void FormatRecord(fmt::RecordWriter& w, const UIMessage& message) {
  w.Field("Events", message.Events);
  w.Field("EndpointID", message.EndpointID);
  w.Field("HelpDeskChatAuth", message.HelpDeskChatAuth);
}

}  // namespace tellora::model
