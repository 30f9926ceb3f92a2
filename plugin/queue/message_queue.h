// The plugin's one store of everything the trays show: the technicians' messages and the
// plugin's control events ("close", "refreshConfig"), shared by all users of the computer.
// Each message has a validity window; it waits among the future messages until its start,
// is then current under a key (wall-clock milliseconds, the delivery order) and goes when its
// end has passed or the current messages exceed the size limit. Each user's progress is a
// mark (the newest key given), so every user gets every message once as new. The queue is
// kept in a JSON file that survives restarts; file errors are logged, never returned.
//
// Thread-safety: every operation may be called from any thread. One mutex, mutex_, guards
// state_ and every write of the file, and is held for each whole operation, its saves
// included. Events handed out are copies, each carrying only the reply of the user it is
// handed to.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/format/format.h"
#include "common/log/log.h"
#include "common/system/durable_file.h"
#include "model/tellora/base_ui_message.h"
#include "model/tellora/ui_event.h"
#include "plugin/queue/message_texts.h"
#include "plugin/queue/queue_state.h"

namespace date {
class time_zone;
}  // namespace date

namespace tellora::plugin::queue {

// The clock of validity decisions; tests substitute their own.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

// The system clock.
std::shared_ptr<TimeSource> DefaultTimeSource();

// The clock message keys are read from, in milliseconds; tests substitute their own. The
// queue makes each key later than every key before it (see addToMessageMap), whatever the
// clock says.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual std::int64_t NextKeyMillis() = 0;
};

// The system clock.
std::shared_ptr<KeySource> SystemKeySource();

// Who writes the file after an operation whose change must reach the disk.
enum class SaveBy {
  kQueue,   // the operation, before it returns
  kCaller,  // the caller, by Save() before anyone relies on the change: one save for several
};

class MessageQueue {
 public:
  // Loads `fileName` (empty: no persistence). `size` <= 0 means 10000. `expirationTime` is
  // the lifetime in seconds of events enqueued without a message. `localZone` reads the
  // dates of messages; null means the computer's zone from the system's zone file. `keys`
  // null means SystemKeySource().
  static std::shared_ptr<MessageQueue> CreateMessageQueue(
      std::int64_t expirationTime, int size, std::shared_ptr<TimeSource> timeSource,
      std::string fileName, log::LogPtr logger, const date::time_zone* localZone = nullptr,
      std::shared_ptr<KeySource> keys = nullptr);

  // Stores `event` as current or future by the window taken from `message` (nullptr: a
  // control event living expirationTime seconds), then saves. Always succeeds: the event is
  // kept in memory even when the save fails, which is logged rather than returned.
  Status EnQueue(model::UIEvent event, const model::BaseUIMessage* message);

  // The current events `userName` has not been given, oldest first, all flagged new; moves
  // the user's mark. Writes no file.
  std::vector<model::UIEvent> DeQueue(const std::string& userName);

  // Every current event, oldest first, flagged new when newer than the user's mark; moves
  // the mark, saves (kQueue), and records "ValidTo" in the stored parameters.
  std::vector<model::UIEvent> BuildMessageList(const std::string& userName,
                                               SaveBy saveBy = SaveBy::kQueue);

  // Records parameters "RC" of "UserName" in the current message whose "id" is
  // "MessageId", then saves (kQueue). Logs through `log`, the caller's logger.
  void RegisterMessageReturnCode(const std::map<std::string, std::string>& parameters,
                                 log::Log& log, SaveBy saveBy = SaveBy::kQueue);

  // Removes one current message with this "id" (no save), or else every future one (save).
  void DeleteMessage(const std::string& messageID);

  // Writes the file if the state differs from it, or if the file was removed or replaced.
  void Save();

  // For the start-up entry "Tray message %v": sizes and settings, not the messages.
  friend void FormatRecord(fmt::RecordWriter& w, const MessageQueue& queue);

 private:
  MessageQueue(std::int64_t expirationTime, int size, std::shared_ptr<TimeSource> timeSource,
               std::string fileName, log::LogPtr logger, const date::time_zone* localZone,
               std::shared_ptr<KeySource> keys);

  std::int64_t nowSeconds() const;
  // The steps below run with mutex_ held.
  void load();
  void keepUnreadableFile(const std::string& content);
  void save();
  void addToMessageMap(UserMessage record);
  void checkFutureMessages(std::int64_t now);
  void cleanQueue(std::int64_t now);
  std::vector<std::int64_t> buildKeyArray(std::int64_t from) const;
  std::int64_t markOf(const std::string& userName) const;
  void setMark(const std::string& userName, std::int64_t key);

  const std::int64_t expirationTime_;
  const std::size_t size_;
  const std::shared_ptr<TimeSource> timeSource_;
  const std::string fileName_;
  const log::LogPtr logger_;
  const date::time_zone* const localZone_;  // null: dates read as UTC
  const std::shared_ptr<KeySource> keys_;

  mutable std::mutex mutex_;
  QueueState state_;           // guarded by mutex_
  std::int64_t lastKey_ = 0;   // guarded by mutex_: no key given or loaded is larger
  std::string lastWritten_;    // guarded by mutex_: the file's bytes as last read or written
  MessageTexts messageTexts_;  // guarded by mutex_: what the last save wrote of each message
  // guarded by mutex_: the file as last read or written. A file that no longer shows it was
  // removed or replaced behind our back, and the next save writes it whatever changed.
  std::optional<sys::FileStamp> lastWrittenStamp_;
  // guarded by mutex_: state_ may differ from lastWritten_. A poll that changes nothing then
  // skips encoding the whole queue only to find the same bytes; a failed write leaves it set,
  // so the next save writes the whole state again.
  bool changedSinceWrite_ = true;
};

// An event stamped with the system clock: Date in milliseconds, Parameters {"created":
// seconds as decimal text}, not new, no replies. Control events are made with it.
model::UIEvent NewEventWithTime(const std::string& name);

}  // namespace tellora::plugin::queue
