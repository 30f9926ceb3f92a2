// The queue and its file: the exact form, what loading makes of a file, and what survives a
// restart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "common/system/durable_file.h"
#include "common/system/time_zone.h"
#include "common/testing/testing.h"
#include "plugin/queue/local_date.h"
#include "plugin/queue/message_queue.h"
#include "plugin/queue/queue_file.h"
#include "plugin/queue/test_support.h"

namespace tellora::plugin::queue {
namespace {

using ::tellora::testing::ReadText;
using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;
using ::tellora::testing::WriteText;
using testing::FakeTime;

constexpr std::int64_t kStart = 1900000000;

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

model::UIEvent Message(const std::string& id) {
  return {"message", 0, false, std::nullopt, model::TextMap{{"id", id}, {"text", "about " + id}}};
}

class QueueWithFile : public ::testing::Test {
 protected:
  std::shared_ptr<MessageQueue> Make(const std::string& file = "") {
    return MessageQueue::CreateMessageQueue(600, 0, time_, file.empty() ? file_ : file, log_.log,
                                            sys::ZoneNamed("Etc/UTC").value());
  }
  // Valid from `startHours` to `endHours` after now.
  void Put(MessageQueue& queue, const std::string& id, int endHours = 1, int startHours = 0) {
    model::BaseUIMessage payload;
    payload.ExpirationDate = {0, 1, 1, endHours, 0, 0, 0, 0};
    if (startHours > 0) payload.StartDate = model::DateTime{0, 1, 1, startHours, 0, 0, 0, 0};
    ASSERT_TRUE(queue.EnQueue(Message(id), &payload));
  }
  std::vector<std::string> ListedIds(MessageQueue& queue) {
    std::vector<std::string> ids;
    for (const auto& event : queue.BuildMessageList("lister"))
      ids.push_back(event.Parameters->at("id"));
    return ids;
  }

  ScratchFolder folder_;
  std::string file_ = folder_.File("telloraMq.json");
  std::shared_ptr<FakeTime> time_ = std::make_shared<FakeTime>(kStart);
  TestLog log_;
};

TEST_F(QueueWithFile, IsWrittenInTheExactFormWithMode0644) {
  const mode_t umask = ::umask(077);
  auto queue = Make();
  Put(*queue, "m1");
  const auto key = std::to_string(queue->DeQueue("alice").at(0).Date);
  // The mark moved by DeQueue reaches the file with the next save.
  EXPECT_NE(ReadText(file_).find("\"UserMapping\": {},"), std::string::npos);
  queue->Save();
  ::umask(umask);

  EXPECT_EQ(ReadText(file_), Replace(R"({
  "UserMapping": {
    "alice": KEY
  },
  "MessageMap": {
    "KEY": {
      "Event": {
        "Name": "message",
        "Date": KEY,
        "IsNew": false,
        "Replies": null,
        "Parameters": {
          "id": "m1",
          "text": "about m1"
        }
      },
      "ValidFrom": 1900000000,
      "ValidTo": 1900003600
    }
  },
  "FutureMessages": null
})",
                                     "KEY", key));
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"telloraMq.json"});
}

TEST_F(QueueWithFile, LoadingDropsMarksWithoutMessagesAndMessagesWithoutDate) {
  auto message = [](std::int64_t date) {
    return UserMessage{{"message", date, false, std::nullopt, std::nullopt}, kStart, kStart + 60};
  };
  QueueState marksOnly;
  marksOnly.UserMapping = {{"alice", 5}};
  QueueState mixed = marksOnly;
  mixed.MessageMap = {{5, message(5)}, {6, message(0)}};
  QueueState mixedLoaded = mixed;
  mixedLoaded.MessageMap.erase(6);
  QueueState undatedOnly = marksOnly;
  undatedOnly.MessageMap = {{6, message(0)}};
  QueueState undatedLoaded = marksOnly;  // the marks are checked before undated messages go

  const std::pair<QueueState, QueueState> cases[] = {
      {marksOnly, QueueState{}},
      {mixed, mixedLoaded},
      {undatedOnly, undatedLoaded},
  };
  for (const auto& [written, loaded] : cases) {
    WriteText(file_, EncodeQueueFile(written).value());
    Make()->Save();
    EXPECT_EQ(ReadText(file_), EncodeQueueFile(loaded).value());
  }
  EXPECT_EQ(log_.writer->CountStarting(log::kError, ""), 0) << log_.writer->All();
}

TEST_F(QueueWithFile, AMissingFileIsTheFirstStart) {
  auto queue = Make();
  EXPECT_TRUE(log_.writer->HasExact(log::kError, "MessageQueueLoad ReadFile error open " + file_ +
                                                     ": No such file or directory"));
  EXPECT_TRUE(queue->DeQueue("alice").empty());
  EXPECT_TRUE(folder_.Names().empty());
}

// A save killed before its rename leaves the old file whole and its temporary behind.
TEST_F(QueueWithFile, StartingRemovesWhatAnInterruptedSaveLeftBehind) {
  Put(*Make(), "m1");
  const std::string leftover = sys::RandomTempName(file_);
  WriteText(leftover, "{\"MessageMap\": {\"1\": {\"Ev");
  EXPECT_EQ(ListedIds(*Make()), std::vector<std::string>{"m1"});
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"telloraMq.json"});
  EXPECT_TRUE(log_.writer->HasExact(
      log::kInfo, "MessageQueueLoad removed " + leftover + ", left by an interrupted save"))
      << log_.writer->All();
}

TEST_F(QueueWithFile, AnUnreadableFileIsKeptAsideAndTheQueueStartsEmpty) {
  const std::string kept = file_ + ".corrupt";
  for (const std::string content : {"{\"MessageMap\": {\"1\": {\"Ev", R"({"UserMapping":[1]})"}) {
    TestLog log;
    WriteText(file_, content);
    WriteText(kept, "an older copy");
    auto queue = MessageQueue::CreateMessageQueue(600, 0, time_, file_, log.log,
                                                  sys::ZoneNamed("Etc/UTC").value());
    EXPECT_EQ(log.writer->CountStarting(log::kError, "MessageQueueLoad json.Unmarshal error "), 2)
        << log.writer->All();
    EXPECT_TRUE(
        log.writer->HasExact(log::kError,
                             "MessageQueueLoad json.Unmarshal error the unreadable queue file "
                             "was kept as " +
                                 kept + "; the queue starts empty"));
    EXPECT_EQ(ReadText(kept), content);
    EXPECT_TRUE(queue->DeQueue("alice").empty());

    Put(*queue, "fresh");
    EXPECT_TRUE(DecodeQueueFile(ReadText(file_)));
    EXPECT_EQ(ReadText(kept), content);
  }
}

// Whatever sits at the queue's name at start, the plugin starts, with an empty queue, and
// takes nothing from where a link points.
TEST_F(QueueWithFile, HostileFilesAtStartLeaveAnEmptyQueue) {
  const std::string secret = folder_.File("secret");
  WriteText(secret, "root:$6$hash");
  const struct {
    const char* name;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"empty", [](const std::string& f) { WriteText(f, ""); }},
      {"truncated", [](const std::string& f) { WriteText(f, R"({"MessageMap": {"1": {"Ev)"); }},
      {"invalid UTF-8",
       [](const std::string& f) { WriteText(f, "{\"UserMapping\": {\"\xff\": 1}}"); }},
      {"nested 100 000 deep",
       [](const std::string& f) {
         WriteText(f, std::string(100000, '[') + std::string(100000, ']'));
       }},
      {"100 MB",
       [](const std::string& f) {
         WriteText(f, R"({"MessageMap": {}, "padding": ")" + std::string(100 << 20, 'x') + "\"}");
       }},
      {"symbolic link",
       [&](const std::string& f) { ASSERT_EQ(::symlink(secret.c_str(), f.c_str()), 0); }},
      {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file_);
    std::filesystem::remove(file_ + ".corrupt");
    c.plant(file_);
    auto queue = Make();
    EXPECT_TRUE(ListedIds(*queue).empty()) << c.name;
    Put(*queue, "m1");
    EXPECT_EQ(ListedIds(*Make()), std::vector<std::string>{"m1"}) << c.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file_))) << c.name;
    if (std::filesystem::exists(file_ + ".corrupt")) {
      EXPECT_EQ(ReadText(file_ + ".corrupt").find("root:"), std::string::npos) << c.name;
    }
  }
  EXPECT_EQ(ReadText(secret), "root:$6$hash");
}

TEST_F(QueueWithFile, ARestartBringsBackADeletedCurrentMessageButNotADeletedFutureOne) {
  {
    auto queue = Make();
    Put(*queue, "current", 3);
    Put(*queue, "future", 3, 1);
    queue->DeleteMessage("current");  // reaches the file only with the next save
  }
  {
    auto restarted = Make();
    EXPECT_EQ(ListedIds(*restarted), std::vector<std::string>{"current"});
    restarted->DeleteMessage("future");  // saved at once
  }
  time_->Set(kStart + 3600);
  EXPECT_EQ(ListedIds(*Make()), std::vector<std::string>{"current"});
}

TEST_F(QueueWithFile, ValidToAndReplyCodesSurviveARestart) {
  {
    auto queue = Make();
    Put(*queue, "m1", 2);
    queue->BuildMessageList("alice");  // saves, then records ValidTo
    EXPECT_EQ(ReadText(file_).find("\"ValidTo\": \""), std::string::npos);
    TestLog caller;
    queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "bob"}},
                                     *caller.log);
  }
  auto events = Make()->DeQueue("bob");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Parameters->at("ValidTo"), std::to_string(kStart + 7200));
  EXPECT_EQ(events[0].Replies, (model::TextMap{{"bob", "Yes"}}));
}

// A poll that changes nothing must not rewrite the file: every write replaces the file (a
// new inode), so an unchanged inode shows that nothing was written.
TEST_F(QueueWithFile, SavesThatChangeNothingWriteNothing) {
  auto inode = [&] {
    struct stat status {};
    EXPECT_EQ(::stat(file_.c_str(), &status), 0);
    return status.st_ino;
  };
  auto queue = Make();
  Put(*queue, "m1");
  // A list request saves; the "ValidTo" it records reaches the file with the next one.
  queue->BuildMessageList("alice");
  queue->BuildMessageList("alice");
  const std::string written = ReadText(file_);
  const auto before = inode();
  for (int poll = 0; poll < 3; ++poll) {
    queue->BuildMessageList("alice");
    queue->DeQueue("alice");
    queue->Save();
  }
  EXPECT_EQ(inode(), before);
  EXPECT_EQ(ReadText(file_), written);

  queue->BuildMessageList("bob");  // a new mark: written again
  EXPECT_NE(inode(), before);

  // A restart reads the file; saving the same state again writes nothing.
  queue.reset();
  auto restarted = Make();
  const auto afterRestart = inode();
  restarted->Save();
  EXPECT_EQ(inode(), afterRestart);
}

// A clock read from a list of readings, one per key.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<std::int64_t> readings) : readings_(std::move(readings)) {}
  std::int64_t NextKeyMillis() override { return readings_.at(next_++); }

 private:
  std::vector<std::int64_t> readings_;
  std::size_t next_ = 0;
};

// Keys follow the clock, yet each is later than every key before it: a clock that stands
// still, goes back, or is behind what a restarted queue finds in its file still gives each
// message a key of its own, in the order of entry, and every message reaches every user.
TEST_F(QueueWithFile, EachKeyIsLaterThanEveryKeyBeforeItWhateverTheClockSays) {
  auto keys =
      std::make_shared<ScriptedKeys>(std::vector<std::int64_t>{5000, 5000, 4000, 9000, 100, 9500});
  const auto make = [&] {
    return MessageQueue::CreateMessageQueue(600, 0, time_, file_, log_.log,
                                            sys::ZoneNamed("Etc/UTC").value(), keys);
  };
  const auto dates = [](const std::vector<model::UIEvent>& events) {
    std::vector<std::int64_t> taken;
    for (const auto& event : events) taken.push_back(event.Date);
    return taken;
  };
  {
    auto queue = make();
    for (const char* id : {"a", "b", "c", "d"}) Put(*queue, id);
    EXPECT_EQ(dates(queue->DeQueue("alice")), (std::vector<std::int64_t>{5000, 5001, 5002, 9000}));
    queue->Save();  // alice's mark, 9000, goes into the file
  }
  auto restarted = make();
  Put(*restarted, "e");
  Put(*restarted, "f");
  EXPECT_EQ(dates(restarted->DeQueue("alice")), (std::vector<std::int64_t>{9001, 9500}));
  EXPECT_EQ(ListedIds(*restarted), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

// Left to the caller, listings and reply codes change the queue in memory only, and one Save
// writes all of them.
TEST_F(QueueWithFile, ChangesLeftToTheCallerReachTheFileWithItsSave) {
  auto queue = Make();
  Put(*queue, "m1");
  const std::string before = ReadText(file_);
  TestLog caller;
  EXPECT_EQ(queue->BuildMessageList("alice", SaveBy::kCaller).size(), 1u);
  EXPECT_EQ(queue->BuildMessageList("bob", SaveBy::kCaller).size(), 1u);
  queue->RegisterMessageReturnCode({{"MessageId", "m1"}, {"RC", "Yes"}, {"UserName", "alice"}},
                                   *caller.log, SaveBy::kCaller);
  EXPECT_EQ(ReadText(file_), before);

  queue->Save();
  const std::string saved = ReadText(file_);
  for (const char* expected : {"\"alice\": ", "\"bob\": ", "\"alice\": \"Yes\""}) {
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in\n" << saved;
  }
}

// Saves skip unchanged state only while the file on disk is still the one last written.
TEST_F(QueueWithFile, AFileRemovedOrReplacedBehindItsBackIsWrittenAgain) {
  const std::pair<const char*, std::function<void()>> interferences[] = {
      {"removed", [&] { std::filesystem::remove(file_); }},
      {"replaced by an empty queue", [&] { WriteText(file_, "{}"); }},
      {"replaced by a stale copy",
       [&] {
         const std::string stale = Replace(ReadText(file_), "\"alice\"", "\"carol\"");
         WriteText(file_ + ".new", stale);
         std::filesystem::rename(file_ + ".new", file_);
       }},
  };
  for (const auto& [name, interfere] : interferences) {
    std::filesystem::remove(file_);
    auto queue = Make();
    Put(*queue, "m1");
    queue->BuildMessageList("alice");
    queue->BuildMessageList("alice");
    const std::string written = ReadText(file_);
    interfere();
    for (int poll = 0; poll < 3; ++poll) queue->BuildMessageList("alice");
    EXPECT_EQ(ReadText(file_), written) << name;

    // And again at shutdown, when no poll came between.
    interfere();
    queue->Save();
    EXPECT_EQ(ReadText(file_), written) << name;
    queue.reset();
    EXPECT_EQ(ListedIds(*Make()), std::vector<std::string>{"m1"}) << name << ": after a restart";
  }
}

TEST_F(QueueWithFile, AFailedSaveIsLoggedAndMemoryGoesOn) {
  const std::string unreachable = folder_.File("missing/telloraMq.json");
  auto queue = Make(unreachable);
  Put(*queue, "m1");
  EXPECT_EQ(log_.writer->CountStarting(
                log::kError, "MessageQueueSave WriteFile error open " + unreachable + ".tmp-"),
            1)
      << log_.writer->All();
  EXPECT_EQ(queue->DeQueue("alice").size(), 1u);

  // Once the folder is back, the next save writes the whole state, though the poll that makes
  // it changes nothing itself.
  ASSERT_EQ(::mkdir(folder_.File("missing").c_str(), 0755), 0);
  queue->BuildMessageList("alice");
  const auto saved = DecodeQueueFile(ReadText(unreachable));
  ASSERT_TRUE(saved) << saved.error().Text();
  EXPECT_EQ(saved->MessageMap.size(), 1u);
  EXPECT_EQ(saved->UserMapping.count("alice"), 1u);
}

// Changes made without a save of their own reach the file with the next poll's save.
TEST_F(QueueWithFile, ChangesWithoutASaveReachTheFileWithTheNextPoll) {
  auto queue = Make();
  Put(*queue, "m1");
  Put(*queue, "m2");
  queue->BuildMessageList("alice");
  queue->BuildMessageList("alice");
  queue->DeQueue("bob");       // a new mark, not saved by itself
  queue->DeleteMessage("m1");  // a current message: removed in memory only
  queue->BuildMessageList("alice");
  const auto saved = DecodeQueueFile(ReadText(file_));
  ASSERT_TRUE(saved) << saved.error().Text();
  EXPECT_EQ(saved->UserMapping.count("bob"), 1u);
  ASSERT_EQ(saved->MessageMap.size(), 1u);
  EXPECT_EQ(saved->MessageMap.begin()->second.Event.Parameters->at("id"), "m2");
}

}  // namespace
}  // namespace tellora::plugin::queue
