#include "plugin/queue/queue_file.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace tellora::plugin::queue {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr int kIndent = 2;

// The file as read, before the message keys become numbers.
struct FileForm {
  std::map<std::string, std::int64_t> UserMapping;
  std::map<std::string, UserMessage> MessageMap;
  std::vector<UserMessage> FutureMessages;
};

void DecodeFields(json::Decoder& d, FileForm& form) {
  d.Field("UserMapping", form.UserMapping)
      .Field("MessageMap", form.MessageMap)
      .Field("FutureMessages", form.FutureMessages);
}

OrderedJson MessageJson(const UserMessage& message) {
  OrderedJson j = OrderedJson::object();
  j["Event"] = message.Event;
  j["ValidFrom"] = message.ValidFrom;
  j["ValidTo"] = message.ValidTo;
  return j;
}

// Keys are written in ascending text order, which is not numeric order for keys of
// different lengths.
OrderedJson MessageMapJson(const std::map<std::int64_t, UserMessage>& messages) {
  std::map<std::string, const UserMessage*> byText;
  for (const auto& [key, message] : messages) byText.emplace(std::to_string(key), &message);
  OrderedJson j = OrderedJson::object();
  for (const auto& [key, message] : byText) j[key] = MessageJson(*message);
  return j;
}

OrderedJson FutureJson(const std::vector<UserMessage>& messages) {
  if (messages.empty()) return nullptr;
  OrderedJson j = OrderedJson::array();
  for (const auto& message : messages) j.push_back(MessageJson(message));
  return j;
}

Result<std::int64_t> KeyNumber(const std::string& text) {
  std::int64_t key = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, key);
  if (error != std::errc() || stop != end || text.empty()) {
    return Fail("cannot decode MessageMap key \"" + text + "\" into a 64-bit integer");
  }
  return key;
}

}  // namespace

void DecodeFields(json::Decoder& d, UserMessage& message) {
  d.Field("Event", message.Event)
      .Field("ValidFrom", message.ValidFrom)
      .Field("ValidTo", message.ValidTo);
}

Result<std::string> EncodeQueueFile(const QueueState& state) {
  OrderedJson root = OrderedJson::object();
  root["UserMapping"] = OrderedJson(state.UserMapping);
  root["MessageMap"] = MessageMapJson(state.MessageMap);
  root["FutureMessages"] = FutureJson(state.FutureMessages);
  try {
    return root.dump(kIndent, ' ', false, OrderedJson::error_handler_t::replace);
  } catch (const OrderedJson::exception& e) {
    return Fail(json::ExceptionText(e));
  }
}

Result<QueueState> DecodeQueueFile(std::string_view text) {
  auto value = json::ParseWholeValue(text);
  if (!value) return Fail(value.error());
  FileForm form;
  if (auto decoded = json::DecodeValue(*value, form); !decoded) return Fail(decoded.error());
  QueueState state;
  state.UserMapping = std::move(form.UserMapping);
  state.FutureMessages = std::move(form.FutureMessages);
  for (auto& [keyText, message] : form.MessageMap) {
    auto key = KeyNumber(keyText);
    if (!key) return Fail(key.error());
    state.MessageMap.insert_or_assign(*key, std::move(message));
  }
  return state;
}

}  // namespace tellora::plugin::queue
