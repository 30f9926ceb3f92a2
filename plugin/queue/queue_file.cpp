/*
 * Turns a QueueState into the JSON text of the queue file and back. Encoding streams through one
 * json::Writer; when a MessageTexts is passed, each current message's text comes from there and is
 * put in raw, so it must equal what WriteMessage would write in place. Decoding first fills a
 * FileForm whose message keys are still text, then turns each key into a number, and returns
 * either a whole state or an error.
 */
#include "plugin/queue/queue_file.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "common/json/writer.h"

namespace tellora::plugin::queue {

namespace {

// Shared by the file's writer and the one in MessageTexts::For, so that a kept text has the
// indentation of the file it is put into.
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

void WriteMessage(json::Writer& w, const UserMessage& message) {
  w.BeginObject();
  w.Key("Event");
  model::WriteUIEvent(w, message.Event);
  w.Key("ValidFrom");
  w.Int(message.ValidFrom);
  w.Key("ValidTo");
  w.Int(message.ValidTo);
  w.EndObject();
}

// Where MessageMap's values sit: in MessageMap, in the file's object.
constexpr int kMessageMapDepth = 2;

// Keys are written in ascending text order, which is not numeric order for keys of
// different lengths.
void WriteMessageMap(json::Writer& w, const std::map<std::int64_t, UserMessage>& messages,
                     MessageTexts* texts) {
  struct Entry {
    std::string keyText;
    std::int64_t key;
    const UserMessage* message;
  };
  std::vector<Entry> byText;
  byText.reserve(messages.size());
  for (const auto& [key, message] : messages)
    byText.push_back({std::to_string(key), key, &message});
  // The map runs in numeric order, 9 before 10; as text "10" comes before "9".
  std::sort(byText.begin(), byText.end(),
            [](const Entry& a, const Entry& b) { return a.keyText < b.keyText; });
  w.BeginObject();
  for (const auto& entry : byText) {
    w.Key(entry.keyText);
    if (texts) {
      w.RawValue(texts->For(entry.key, *entry.message));
    } else {
      WriteMessage(w, *entry.message);
    }
  }
  w.EndObject();
}

void WriteFuture(json::Writer& w, const std::vector<UserMessage>& messages) {
  if (messages.empty()) return w.Null();
  w.BeginArray();
  for (const auto& message : messages) WriteMessage(w, message);
  w.EndArray();
}

Result<std::int64_t> KeyNumber(const std::string& text) {
  std::int64_t key = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, key);
  // from_chars alone would read "12x" as 12, so it must also have stopped at the end of the text.
  // A value beyond 64 bits sets the error; a leading plus or space is refused, a minus is read.
  if (error != std::errc() || stop != end || text.empty()) {
    return Fail("cannot decode MessageMap key \"" + text + "\" into a 64-bit integer");
  }
  return key;
}

}  // namespace

// The reference points into kept_: it holds until KeepOnly drops the key or a later call for the
// same key encodes anew.
const std::string& MessageTexts::For(std::int64_t key, const UserMessage& message) {
  auto [at, added] = kept_.try_emplace(key);
  Kept& kept = at->second;
  // A new entry holds a default UserMessage and an empty text; without the test of added, a
  // message equal to the default would get that empty text.
  if (added || !(kept.message == message)) {
    json::Writer w = json::Writer::ForValueAt(kIndent, kMessageMapDepth);
    WriteMessage(w, message);
    kept.text = w.Take();
    kept.message = message;
  }
  return kept.text;
}

void MessageTexts::KeepOnly(const std::map<std::int64_t, UserMessage>& messages) {
  std::erase_if(kept_, [&](const auto& entry) { return !messages.contains(entry.first); });
}

void DecodeFields(json::Decoder& d, UserMessage& message) {
  d.Field("Event", message.Event)
      .Field("ValidFrom", message.ValidFrom)
      .Field("ValidTo", message.ValidTo);
}

// Written straight into the text: the file is saved on every change of the queue, and a
// document tree of the whole queue cost more than the writing itself.
Result<std::string> EncodeQueueFile(const QueueState& state, MessageTexts* texts) {
  json::Writer w(kIndent);
  w.BeginObject();
  w.Key("UserMapping");
  w.BeginObject();
  for (const auto& [user, key] : state.UserMapping) {
    w.Key(user);
    w.Int(key);
  }
  w.EndObject();
  w.Key("MessageMap");
  if (texts) texts->KeepOnly(state.MessageMap);
  WriteMessageMap(w, state.MessageMap, texts);
  w.Key("FutureMessages");
  WriteFuture(w, state.FutureMessages);
  w.EndObject();
  return w.Take();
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
    // Different texts can give one number: "007" and "7" both become 7. The form runs in text
    // order, so "7" comes last and its message stays.
    state.MessageMap.insert_or_assign(*key, std::move(message));
  }
  return state;
}

}  // namespace tellora::plugin::queue
