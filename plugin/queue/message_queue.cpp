/*
 * Stores messages for all users and hands them out by each user's mark. EnQueue files a record as
 * current or future by its window; both reading methods first promote future messages that are
 * due, then clean out old ones, and only then collect keys. Changes set changedSinceWrite_, which
 * tells a later save that the state may differ from the file. Public operations take mutex_
 * themselves, and since it is not recursive, no step running under it may call one of them.
 */
#include "plugin/queue/message_queue.h"

#include <algorithm>

#include "common/system/time_zone.h"
#include "plugin/app/process_values.h"
#include "plugin/queue/local_date.h"

namespace tellora::plugin::queue {

namespace {

constexpr int kDefaultSize = 10000;
constexpr const char* kReplyCodeError = "RegisterMessageReturnCode";

UserMessage buildUserMessages(model::UIEvent event, const ValidityWindow& window) {
  return UserMessage{std::move(event), window.ValidFrom, window.ValidTo};
}

// An event without parameters or without an "id" matches nothing, not even an empty messageID.
bool HasID(const UserMessage& message, const std::string& messageID) {
  const auto& parameters = message.Event.Parameters;
  if (!parameters) return false;
  auto id = parameters->find("id");
  return id != parameters->end() && id->second == messageID;
}

const std::string* Entry(const std::map<std::string, std::string>& parameters,
                         const std::string& key) {
  auto found = parameters.find(key);
  return found == parameters.end() ? nullptr : &found->second;
}

// The replies to `event` that `userName` is given: that user's own, if any. A reply may be
// free text, and whether others replied is no one else's business.
std::optional<model::TextMap> OwnReply(const model::UIEvent& event, const std::string& userName) {
  if (!event.Replies) return std::nullopt;
  const auto own = event.Replies->find(userName);
  if (own == event.Replies->end()) return std::nullopt;
  // One name and reply pair becomes a map with a single entry. A user without a reply gets no map
  // at all instead of an empty one.
  return model::TextMap{*own};
}

// A missing system zone is not fatal: it is logged and null is kept.
const date::time_zone* ZoneOrSystem(const date::time_zone* given, log::Log& logger) {
  if (given != nullptr) return given;
  auto zone = sys::LocalZone();
  if (zone) return *zone;
  logger.Error(app::TransactionID(), "MessageQueueLocalZone", "%s; dates are read as UTC",
               zone.error().Text());
  return nullptr;
}

}  // namespace

// Members are initialised in the order of their declaration, so logger_ is set before localZone_
// dereferences it; the logger parameter has been moved from by then. The logger must not be null.
MessageQueue::MessageQueue(std::int64_t expirationTime, int size,
                           std::shared_ptr<TimeSource> timeSource, std::string fileName,
                           log::LogPtr logger, const date::time_zone* localZone,
                           std::shared_ptr<KeySource> keys)
    : expirationTime_(expirationTime),
      size_(static_cast<std::size_t>(size > 0 ? size : kDefaultSize)),
      timeSource_(std::move(timeSource)),
      fileName_(std::move(fileName)),
      logger_(std::move(logger)),
      localZone_(ZoneOrSystem(localZone, *logger_)),
      keys_(keys ? std::move(keys) : SystemKeySource()) {}

std::shared_ptr<MessageQueue> MessageQueue::CreateMessageQueue(
    std::int64_t expirationTime, int size, std::shared_ptr<TimeSource> timeSource,
    std::string fileName, log::LogPtr logger, const date::time_zone* localZone,
    std::shared_ptr<KeySource> keys) {
  // The constructor is private, so std::make_shared can't be used here.
  std::shared_ptr<MessageQueue> queue(new MessageQueue(expirationTime, size, std::move(timeSource),
                                                       std::move(fileName), std::move(logger),
                                                       localZone, std::move(keys)));
  // No other thread has the queue yet; the lock keeps the rule that load() runs with mutex_ held.
  std::lock_guard lock(queue->mutex_);
  queue->load();
  return queue;
}

std::int64_t MessageQueue::nowSeconds() const {
  return std::chrono::floor<std::chrono::seconds>(timeSource_->Now()).time_since_epoch().count();
}

Status MessageQueue::EnQueue(model::UIEvent event, const model::BaseUIMessage* message) {
  // The clock reading and the window need only const members, so both are done before the lock is
  // taken.
  const std::int64_t now = nowSeconds();
  UserMessage record = buildUserMessages(
      std::move(event), parseMessageParameters(now, message, expirationTime_, localZone_));
  std::lock_guard lock(mutex_);
  changedSinceWrite_ = true;
  // A start equal to now is current at once: at now = 1000, a ValidFrom of 1000 goes to the map
  // and 1001 to the future messages. ValidTo plays no part in this choice.
  if (now < record.ValidFrom) {
    state_.FutureMessages.push_back(std::move(record));
  } else {
    addToMessageMap(std::move(record));
  }
  save();
  return {};
}

std::vector<model::UIEvent> MessageQueue::DeQueue(const std::string& userName) {
  const std::int64_t now = nowSeconds();
  std::lock_guard lock(mutex_);
  // Promotion comes before cleaning, so that a future message whose whole window has passed
  // meanwhile is cleaned out in the same call instead of being handed out.
  checkFutureMessages(now);
  cleanQueue(now);
  // With current keys 3, 5, 8 and 9 and a mark of 5, the user gets 8 and 9 and the mark moves to
  // 9. Without newer keys the mark stays.
  const auto keys = buildKeyArray(markOf(userName));
  if (!keys.empty()) setMark(userName, keys.back());
  std::vector<model::UIEvent> events;
  events.reserve(keys.size());
  for (auto key : keys) {
    // The keys were collected from this map under the same lock, so at() finds each of them.
    const model::UIEvent& stored = state_.MessageMap.at(key).Event;
    events.emplace_back(stored.Name, stored.Date, true, OwnReply(stored, userName),
                        stored.Parameters);
  }
  return events;
}

std::vector<model::UIEvent> MessageQueue::BuildMessageList(const std::string& userName,
                                                           SaveBy saveBy) {
  const std::int64_t now = nowSeconds();
  std::lock_guard lock(mutex_);
  checkFutureMessages(now);
  cleanQueue(now);
  // Read before setMark moves the mark; afterwards no key would be greater than it and nothing
  // would be flagged new.
  const std::int64_t previous = markOf(userName);
  // Starting from -1 lists the whole map, whatever the user's mark.
  const auto keys = buildKeyArray(-1);
  if (!keys.empty()) setMark(userName, keys.back());
  if (saveBy == SaveBy::kQueue) save();
  std::vector<model::UIEvent> events;
  events.reserve(keys.size());
  for (auto key : keys) {
    UserMessage& stored = state_.MessageMap.at(key);
    if (stored.Event.Parameters) {
      std::string validTo = std::to_string(stored.ValidTo);
      // A missing entry is created empty here and so differs from the number, which makes the
      // first listing record it. Later listings find the same text and don't flag a change. The
      // save above has already run, so a new entry reaches the file with a later one.
      std::string& recorded = (*stored.Event.Parameters)["ValidTo"];
      if (recorded != validTo) {
        recorded = std::move(validTo);
        changedSinceWrite_ = true;
      }
    }
    events.emplace_back(stored.Event.Name, stored.Event.Date, key > previous,
                        OwnReply(stored.Event, userName), stored.Event.Parameters);
  }
  return events;
}

// The three parameters are checked and logged before the lock is taken; the first one missing ends
// the call with nothing changed.
void MessageQueue::RegisterMessageReturnCode(const std::map<std::string, std::string>& parameters,
                                             log::Log& log, SaveBy saveBy) {
  const std::string txn = app::TransactionID();
  const std::string* messageID = Entry(parameters, "MessageId");
  log.Info(txn, "RegisterMessageReturnCode messageID %s", messageID ? *messageID : "");
  if (messageID == nullptr) {
    log.Error(txn, kReplyCodeError, "MessageId is missing");
    return;
  }
  const std::string* rc = Entry(parameters, "RC");
  if (rc == nullptr) {
    log.Error(txn, kReplyCodeError, "RC is missing for messageId %s", *messageID);
    return;
  }
  const std::string* userName = Entry(parameters, "UserName");
  if (userName == nullptr) {
    log.Error(txn, kReplyCodeError, "UserName is missing for messageId %s", *messageID);
    return;
  }
  log.Info(txn, "RegisterMessage messageID: %s with RC: %s and userName: %s", *messageID, *rc,
           *userName);
  std::lock_guard lock(mutex_);
  // Only current messages are searched, and the first match takes the reply. A second reply from
  // the same user replaces the first; a reply to a message still waiting for its start ends in the
  // "not found" entry.
  for (auto& [key, message] : state_.MessageMap) {
    if (!HasID(message, *messageID)) continue;
    if (!message.Event.Replies) message.Event.Replies.emplace();
    (*message.Event.Replies)[*userName] = *rc;
    changedSinceWrite_ = true;
    if (saveBy == SaveBy::kQueue) save();
    return;
  }
  log.Error(txn, kReplyCodeError, "message %s not found", *messageID);
}

void MessageQueue::DeleteMessage(const std::string& messageID) {
  std::lock_guard lock(mutex_);
  // Set before it is known whether anything matches, so it also covers the path that returns
  // without saving.
  changedSinceWrite_ = true;
  auto& current = state_.MessageMap;
  auto found = std::find_if(current.begin(), current.end(),
                            [&](const auto& entry) { return HasID(entry.second, messageID); });
  // A current match ends the call: future messages with the same ID stay queued.
  if (found != current.end()) {
    // The removal reaches the file with the next save.
    current.erase(found);
    return;
  }
  std::erase_if(state_.FutureMessages,
                [&](const UserMessage& message) { return HasID(message, messageID); });
  save();
}

void MessageQueue::Save() {
  std::lock_guard lock(mutex_);
  save();
}

// Takes the lock itself, so the queue must not be formatted, for instance as a log argument, while
// mutex_ is held.
void FormatRecord(fmt::RecordWriter& w, const MessageQueue& queue) {
  std::lock_guard lock(queue.mutex_);
  w.Field("Users", queue.state_.UserMapping.size());
  w.Field("Messages", queue.state_.MessageMap.size());
  w.Field("FutureMessages", queue.state_.FutureMessages.size());
  w.Field("expirationTime", queue.expirationTime_);
  w.Field("size", queue.size_);
  w.Field("fileName", queue.fileName_);
}

}  // namespace tellora::plugin::queue
