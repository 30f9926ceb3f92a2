// The steps the public operations of MessageQueue are made of; each runs with mutex_ held
// (load before the queue is shared).
#include <algorithm>
#include <chrono>

#include "common/system/durable_file.h"
#include "common/system/file_read.h"
#include "plugin/app/process_values.h"
#include "plugin/queue/clock.h"
#include "plugin/queue/message_queue.h"
#include "plugin/queue/queue_file.h"

namespace tellora::plugin::queue {

namespace {

constexpr const char* kLoadReadError = "MessageQueueLoad ReadFile error";
constexpr const char* kLoadParseError = "MessageQueueLoad json.Unmarshal error";
constexpr const char* kSaveEncodeError = "MessageQueueSave json.Marshal error";
constexpr const char* kSaveWriteError = "MessageQueueSave WriteFile error";
constexpr const char* kUnreadableSuffix = ".corrupt";
// The file is the plugin's own: the bound only keeps a runaway file from taking all memory,
// far beyond any real queue (ten thousand messages of a few kilobytes).
constexpr std::size_t kMaxQueueFileBytes = std::size_t{1} << 30;

}  // namespace

void MessageQueue::load() {
  if (fileName_.empty()) return;
  const std::string txn = app::TransactionID();
  for (const auto& removed : sys::RemoveLeftoverTempFiles(fileName_)) {
    logger_->Info(txn, "MessageQueueLoad removed %s, left by an interrupted save", removed);
  }
  auto content = sys::ReadWholeFile(
      fileName_, {.kind = sys::FileKind::kRegular, .maxBytes = kMaxQueueFileBytes});
  if (!content) {
    logger_->Error(txn, kLoadReadError, "%s", content.error().Text());
    return;
  }
  auto decoded = DecodeQueueFile(*content);
  if (!decoded) {
    logger_->Error(txn, kLoadParseError, "%s", decoded.error().Text());
    keepUnreadableFile(*content);
    return;
  }
  state_ = std::move(*decoded);
  lastWritten_ = std::move(*content);
  lastWrittenStamp_ = sys::StampOf(fileName_);
  if (state_.MessageMap.empty()) state_.UserMapping.clear();
  std::erase_if(state_.MessageMap, [](const auto& entry) { return entry.second.Event.Date == 0; });
  if (!state_.MessageMap.empty()) lastKey_ = state_.MessageMap.rbegin()->first;
  for (const auto& [user, mark] : state_.UserMapping) lastKey_ = std::max(lastKey_, mark);
}

// The queue starts empty and its next save replaces the file; a copy keeps what the
// unreadable file held for whoever looks into it.
void MessageQueue::keepUnreadableFile(const std::string& content) {
  const std::string txn = app::TransactionID();
  const std::string copy = fileName_ + kUnreadableSuffix;
  if (auto kept = sys::WriteFileDurably(copy, content); !kept) {
    logger_->Error(txn, kLoadParseError, "could not keep the unreadable queue file as %s: %s", copy,
                   kept.error().Text());
    return;
  }
  logger_->Error(txn, kLoadParseError,
                 "the unreadable queue file was kept as %s; the queue starts empty", copy);
}

void MessageQueue::save() {
  if (fileName_.empty()) return;
  // One lstat: the file removed or replaced since our last write must be written again.
  const bool fileIsOurs = lastWrittenStamp_ && sys::StampOf(fileName_) == lastWrittenStamp_;
  if (!changedSinceWrite_ && fileIsOurs) return;
  auto text = EncodeQueueFile(state_, &messageTexts_);
  if (!text) {
    logger_->Error(app::TransactionID(), kSaveEncodeError, "%s", text.error().Text());
    return;
  }
  // A change undone before the save, such as a mark set to where it was, writes nothing.
  if (*text != lastWritten_ || !fileIsOurs) {
    auto written = sys::WriteFileDurably(fileName_, *text);
    if (!written) {
      logger_->Error(app::TransactionID(), kSaveWriteError, "%s", written.error().Text());
      return;
    }
    lastWritten_ = std::move(*text);
    lastWrittenStamp_ = *written;
  }
  changedSinceWrite_ = false;
}

// A key is the clock's millisecond unless that is not later than the last key given, as in a
// burst within one millisecond or after the clock was set back: then it is the last key plus
// one. So no message takes another's key, a key is never below a mark already given (which
// would hide the message from that user), and the order of keys is the order of entry, all
// without a pause while the lock is held.
void MessageQueue::addToMessageMap(UserMessage record) {
  const std::int64_t key = std::max(keys_->NextKeyMillis(), lastKey_ + 1);
  lastKey_ = key;
  record.Event.Date = key;
  state_.MessageMap.insert_or_assign(key, std::move(record));
  changedSinceWrite_ = true;
}

namespace {

class SystemKeys final : public KeySource {
 public:
  std::int64_t NextKeyMillis() override { return SystemMillis(); }
};

}  // namespace

std::shared_ptr<KeySource> SystemKeySource() { return std::make_shared<SystemKeys>(); }

void MessageQueue::checkFutureMessages(std::int64_t now) {
  std::vector<UserMessage> waiting;
  for (auto& record : state_.FutureMessages) {
    if (record.ValidTo < now) continue;
    if (record.ValidFrom > now) {
      waiting.push_back(std::move(record));
    } else {
      addToMessageMap(std::move(record));
    }
  }
  if (waiting.size() != state_.FutureMessages.size()) changedSinceWrite_ = true;
  state_.FutureMessages = std::move(waiting);
}

void MessageQueue::cleanQueue(std::int64_t now) {
  const std::string txn = app::TransactionID();
  auto& messages = state_.MessageMap;
  for (auto it = messages.begin(); it != messages.end();) {
    if (it->second.ValidTo < now) {
      logger_->Debug(txn, "Expired by time: %v", it->first);
      it = messages.erase(it);
      changedSinceWrite_ = true;
    } else {
      ++it;
    }
  }
  // The map is ordered by key, so the oldest come first.
  while (messages.size() > size_) {
    logger_->Debug(txn, "Expired by size: %v", messages.begin()->first);
    messages.erase(messages.begin());
    changedSinceWrite_ = true;
  }
}

std::vector<std::int64_t> MessageQueue::buildKeyArray(std::int64_t from) const {
  std::vector<std::int64_t> keys;
  for (auto it = state_.MessageMap.upper_bound(from); it != state_.MessageMap.end(); ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

void MessageQueue::setMark(const std::string& userName, std::int64_t key) {
  auto [mark, added] = state_.UserMapping.try_emplace(userName, key);
  if (!added && mark->second == key) return;
  mark->second = key;
  changedSinceWrite_ = true;
}

std::int64_t MessageQueue::markOf(const std::string& userName) const {
  auto mark = state_.UserMapping.find(userName);
  return mark == state_.UserMapping.end() ? -1 : mark->second;
}

}  // namespace tellora::plugin::queue
