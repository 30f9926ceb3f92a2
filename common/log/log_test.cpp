/*
 * Checks the logger from the call to the finished entry: text and JSON layouts, level filter,
 * caller location, sampling, writer replacement and the process-wide registry of named instances.
 * Most tests build a Log on a FakeWriter with a fixed clock, host and call site, so whole entries
 * can be compared as exact strings. The concurrency test writes through a real rotating file
 * instead. The registry tests share state with the whole process, so each uses instance names of
 * its own.
 */
#include "common/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "common/log/event.h"
#include "common/log/options.h"
#include "common/log/program.h"
#include "common/log/rotating_file.h"
#include "common/log/sampler.h"

namespace tellora::log {
namespace {

using namespace std::chrono;

// One fixed call site for the tests that compare whole entries. Its line number is read at run
// time, so moving this line breaks no expected text.
const SourceLocation kSite = SourceLocation::current();
const std::string kCaller = "log/log_test.cpp:" + std::to_string(kSite.line()) + ":";
// Nine digits below the second show the precision of each layout: text entries keep 123456, JSON
// entries keep all of 123456789.
const system_clock::time_point kNow =
    sys_days(year{2026} / December / 15) + 11h + 47min + 30s + 123456789ns;
const std::string kDate = "2026/12/15 11:47:30.123456";

// Stores each Write call as one element, so a test sees how many writes were made as well as their
// text. The mutex guards the list; the close counter is atomic because it is changed outside the
// lock.
class FakeWriter : public Writer {
 public:
  Status Write(std::string_view entry) override {
    std::lock_guard lock(mu_);
    writes_.emplace_back(entry);
    return {};
  }
  Status Close() override {
    ++closes;
    return {};
  }
  std::vector<std::string> Writes() {
    std::lock_guard lock(mu_);
    return writes_;
  }
  // Takes no lock itself: Writes locks the mutex, and a std::mutex must not be locked twice by one
  // thread.
  std::string Last() {
    auto all = Writes();
    return all.empty() ? "" : all.back();
  }
  std::atomic<int> closes{0};

 private:
  std::mutex mu_;
  std::vector<std::string> writes_;
};

// The default level lets every entry through, so a test that isn't about filtering needs no level.
Config TestConfig(LogLevel level = kTrace, std::string format = "Text") {
  Config config;
  config.Name = "test";
  config.ServiceName = "SERVICE";
  config.LogLevel = std::move(level);
  config.LogFormat = std::move(format);
  return config;
}

std::shared_ptr<Log> TestLog(const std::shared_ptr<FakeWriter>& writer, Config config) {
  return std::make_shared<Log>(std::move(config), writer, Environment{[] { return kNow; }, "host"});
}

// Replaces the location a Format would otherwise take from the calling line with kSite, so that
// kCaller matches.
Format At(std::string_view text) { return Format(text, kSite); }

// Each case gives the complete entry. An empty field keeps its separator: a missing transaction ID
// leaves two spaces before the caller, and an empty error code leaves one more space before the
// message. The calls that take a context leave the transaction field empty even though ctx has an
// ID.
TEST(LogTest, TextLayout) {
  RequestContext ctx;
  ctx.TransactionID = "ignored-in-text";
  const std::string head = kDate + " host SERVICE ";
  struct Case {
    std::function<void(Log&)> call;
    std::string want;
  } cases[] = {
      {[](Log& l) { l.Info("txn-1", At("hello %s"), "you"); },
       head + "txn-1 " + kCaller + " INFO   hello you\n"},
      {[](Log& l) { l.Warn("t", At("%d%%"), 5); }, head + "t " + kCaller + " WARN   5%\n"},
      {[](Log& l) { l.Debug("t", At("d")); }, head + "t " + kCaller + " DEBUG  d\n"},
      {[](Log& l) { l.Trace("t", At("r")); }, head + "t " + kCaller + " TRACE  r\n"},
      {[](Log& l) { l.Error("t", "X1", At("%v"), 3); }, head + "t " + kCaller + " ERROR  X1 3\n"},
      {[](Log& l) { l.Error("t", "", At("boom")); }, head + "t " + kCaller + " ERROR   boom\n"},
      {[](Log& l) { l.Fatal("t", "Crash", At("at %s"), "start"); },
       head + "t " + kCaller + " FATAL  Crash at start\n"},
      {[&](Log& l) { l.InfoC(ctx, At("from %s"), "ctx"); },
       head + " " + kCaller + " INFO   from ctx\n"},
      {[&](Log& l) { l.ErrorC(ctx, "Code", At("x")); }, head + " " + kCaller + " ERROR  Code x\n"},
      {[](Log& l) { l.InfoWithLevel("t", kSite, "helped"); },
       head + "t " + kCaller + " INFO   helped\n"},
      {[](Log& l) { l.FatalWithLevel("t", kSite, "F", "%d", 1); },
       head + "t " + kCaller + " FATAL  F 1\n"},
      {[](Log& l) { l.Info("t", At("ends\n")); }, head + "t " + kCaller + " INFO   ends\n"},
      {[](Log& l) { l.Info("t", At("a\nb")); }, head + "t " + kCaller + " INFO   a\\nb\n"},
      {[](Log& l) {
         // The line break inside the argument must come out as a backslash and an n. Written raw,
         // the rest of the value would start a line that looks like an entry of its own.
         l.Info("t", At("answer %s"), "yes\n" + kDate + " host SERVICE t x.cpp:1: INFO forged");
       },
       head + "t " + kCaller + " INFO   answer yes\\n" + kDate +
           " host SERVICE t x.cpp:1: INFO forged\n"},
      {[](Log& l) { l.Info("t", At("100%% %d")); },
       head + "t " + kCaller + " INFO   100% %!d(MISSING)\n"},
      {[](Log& l) { l.Info("", At("")); }, head + " " + kCaller + " INFO   \n"},
  };
  // A new writer for each case; comparing the whole list also fails when a call writes twice or
  // not at all.
  for (const auto& c : cases) {
    auto writer = std::make_shared<FakeWriter>();
    auto log = TestLog(writer, TestConfig());
    c.call(*log);
    EXPECT_EQ(writer->Writes(), std::vector<std::string>{c.want});
  }
}

TEST(LogTest, FormatNamesTheLineOfTheCall) {
  auto writer = std::make_shared<FakeWriter>();
  auto log = TestLog(writer, TestConfig());
  // The call must stay on the very next line, or the expected number no longer matches.
  const unsigned line = __LINE__ + 1;
  log->Info("t", "here");
  EXPECT_NE(writer->Last().find(" log/log_test.cpp:" + std::to_string(line) + ": INFO "),
            std::string::npos)
      << writer->Last();
}

// A default argument is evaluated where the function is called, so `where` holds the line of
// LogOnBehalf's caller and not a line in here.
void LogOnBehalf(Log& log, SourceLocation where = SourceLocation::current()) {
  log.WarnWithLevel("t", where, "from a helper");
}

TEST(LogTest, HelperNamesItsCaller) {
  auto writer = std::make_shared<FakeWriter>();
  auto log = TestLog(writer, TestConfig());
  const unsigned line = __LINE__ + 1;
  LogOnBehalf(*log);
  EXPECT_NE(writer->Last().find(":" + std::to_string(line) + ": WARN "), std::string::npos)
      << writer->Last();
}

// Logs one entry at each level, most severe first, and collects the letters that got through. A
// default-made level has no name and acts as kInfo.
TEST(LogTest, LevelFilter) {
  struct Case {
    LogLevel level;
    std::string written;  // the entries that pass, by their first letter
  } cases[] = {
      {kOff, ""},      {kFatal, "F"},        {kError, "FE"},    {kWarn, "FEW"},
      {kInfo, "FEWI"}, {LogLevel{}, "FEWI"}, {kDebug, "FEWID"}, {kTrace, "FEWIDT"},
  };
  for (const auto& c : cases) {
    auto writer = std::make_shared<FakeWriter>();
    auto log = TestLog(writer, TestConfig(c.level));
    log->Fatal("t", "", "F");
    log->Error("t", "", "E");
    log->Warn("t", "W");
    log->Info("t", "I");
    log->Debug("t", "D");
    log->Trace("t", "T");
    std::string written;
    // Each message is a single letter followed by the newline, so the letter is the last character
    // but one.
    for (const auto& line : writer->Writes()) written += line[line.size() - 2];
    EXPECT_EQ(written, c.written) << c.level.name;
    // An instance given the unnamed level reports kInfo's name.
    EXPECT_EQ(log->Level().name, c.level.name.empty() ? kInfo.name : c.level.name);
  }
}

// The second entry shows that Fatal only logs: had it ended the process, nothing after it would
// run.
TEST(LogTest, JsonFatalEntryHasTypeFatalAndTheProcessGoesOn) {
  auto writer = std::make_shared<FakeWriter>();
  auto log = TestLog(writer, TestConfig(kInfo, "JSON"));
  log->Fatal("txn-9", "Boom", At("disk %s"), "full");
  log->Info("txn-9", "still here");

  const auto writes = writer->Writes();
  ASSERT_EQ(writes.size(), 2u);
  ASSERT_EQ(writes[0].back(), '\n');
  // An ordered_json keeps the keys in the order of the text; the plain json type sorts them, and
  // the order could not be checked.
  const auto entry = nlohmann::ordered_json::parse(writes[0]);
  std::vector<std::string> keys;
  for (const auto& item : entry.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Caller", "Event", "Host", "Service", "Resource"}));
  // Built again from kSite because kCaller ends in a colon, which belongs to the text layout only.
  EXPECT_EQ(entry["Caller"], "log/log_test.cpp:" + std::to_string(kSite.line()));
  EXPECT_EQ(
      entry["Event"].dump(),
      R"({"Date":"2026-12-15T11:47:30.123456789Z","Type":"FATAL","Message":"Boom disk full"})");
  EXPECT_EQ(entry["Host"].dump(), R"({"HostName":"host"})");
  EXPECT_EQ(entry["Service"].dump(), R"({"Name":"SERVICE"})");
  EXPECT_EQ(entry["Resource"].dump(), R"({"CorrelationId":"txn-9"})");
}

// The first entry is logged before the context has a transaction ID, so its resource has no
// CorrelationId; the second has one, placed ahead of the other keys.
TEST(LogTest, JsonResourceComesFromTheContextAndEventDataJoinsTheEvent) {
  auto writer = std::make_shared<FakeWriter>();
  // The parent is held only by a temporary that ends with this statement, so the test goes on with
  // the child alone.
  auto log = TestLog(writer, TestConfig(kInfo, "JSON"))->With({WithEventData("queue", 3)});
  RequestContext ctx;
  ctx.UserID = "u1";
  ctx.RequestID = "r1";
  log->InfoC(ctx, "hi");
  ctx.TransactionID = "tx";
  log->WarnC(ctx, "again");

  const auto writes = writer->Writes();
  ASSERT_EQ(writes.size(), 2u);
  const auto first = nlohmann::ordered_json::parse(writes[0]);
  EXPECT_EQ(first["Resource"].dump(), R"({"UserId":"u1","RequestId":"r1"})");
  EXPECT_EQ(first["Event"]["queue"], 3);
  const auto second = nlohmann::ordered_json::parse(writes[1]);
  EXPECT_EQ(second["Resource"].dump(), R"({"CorrelationId":"tx","UserId":"u1","RequestId":"r1"})");
}

// With the level at kOff the event is still written. In the text layout it follows the type as
// JSON, where an unset error appears as an empty object and the resource keys end in "ID", unlike
// the "Id" of the JSON layout.
TEST(LogTest, EventsIgnoreTheLevelAndRenderAsPlainJsonInText) {
  auto writer = std::make_shared<FakeWriter>();
  auto log = TestLog(writer, TestConfig(kOff));
  Event event;
  event.LogLevel = "AUDIT";
  event.Message = "m";
  event.ID = "id1";
  event.Duration = 12;
  RequestContext ctx;
  ctx.RequestID = "r";
  ctx.TransactionID = "tx";
  log->LogEvent(ctx, event, kSite);
  EXPECT_EQ(writer->Last(),
            kDate + " host SERVICE  " + kCaller +
                R"( AUDIT {"Event":{"Date":"2026-12-15T11:47:30.123456789Z","Type":"AUDIT",)"
                R"("Message":"m","Id":"id1","Duration":12,"Error":{}},)"
                R"("Resource":{"CorrelationID":"tx","RequestID":"r"}})"
                "\n");
}

// A date set on the event wins over the instance's clock, an empty message is left out, and the
// entries of Data become keys of the event itself. An empty context gives no Resource key.
TEST(LogTest, EventsInJsonTakeTheirOwnType) {
  auto writer = std::make_shared<FakeWriter>();
  auto log = TestLog(writer, TestConfig(kOff, "JSON"));
  Event event;
  event.LogLevel = "AUDIT";
  event.Date = sys_days(year{2025} / January / 2);
  event.Error.ID = "E1";
  event.Data["count"] = 2;
  log->LogEvent(RequestContext{}, event);
  const auto entry = nlohmann::ordered_json::parse(writer->Last());
  EXPECT_EQ(entry["Event"].dump(),
            R"({"Date":"2025-01-02T00:00:00Z","Type":"AUDIT","Error":{"ID":"E1"},"count":2})");
  EXPECT_FALSE(entry.contains("Resource"));
}

// The logger closes the writer it gives up. The one handed out by GetWriter accepts Close, but the
// writer behind it must not be closed, as others may still log through it.
TEST(LogTest, SetWriterClosesTheOldWriterAndKeepsTheNewOneOpen) {
  auto first = std::make_shared<FakeWriter>();
  auto second = std::make_shared<FakeWriter>();
  auto log = TestLog(first, TestConfig());
  log->SetWriter(second);
  EXPECT_EQ(first->closes, 1);
  log->Info("t", "to the second");
  EXPECT_TRUE(first->Writes().empty());
  EXPECT_EQ(second->Writes().size(), 1u);
  ASSERT_TRUE(log->GetWriter()->Close());
  EXPECT_EQ(second->closes, 0);
}

// The child's level and host must not reach the parent. The parent logs last, so a change leaking
// back would show in the second entry.
TEST(LogTest, WithMakesAnIndependentInstanceOnTheSameWriter) {
  auto writer = std::make_shared<FakeWriter>();
  auto parent = TestLog(writer, TestConfig(kInfo));
  auto child = parent->With({WithLogLevel(kError), WithHostName("other")});
  child->Info("t", "dropped");
  child->Error("t", "E", "kept");
  parent->Info("t", "parent");
  const auto writes = writer->Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_NE(writes[0].find(" other SERVICE "), std::string::npos);
  EXPECT_NE(writes[1].find(" host SERVICE "), std::string::npos);
  EXPECT_EQ(parent->Level().name, kInfo.name);
}

// Of 300 entries, 1 to 100 pass, then 200 and 300, which makes 102. Debug has a count of its own,
// so its first entry passes. The next info entry is number 301 and is held back, while one a
// second later passes again because the count has started over.
TEST(LogTest, SamplerPassesTheFirstHundredThenEveryHundredth) {
  internal::Sampler sampler;
  int passed = 0;
  for (int i = 1; i <= 300; ++i) passed += sampler.Admit(kInfo.order, kNow) ? 1 : 0;
  EXPECT_EQ(passed, 102);  // 1..100, 200, 300
  EXPECT_TRUE(sampler.Admit(kDebug.order, kNow));
  EXPECT_FALSE(sampler.Admit(kInfo.order, kNow));
  EXPECT_TRUE(sampler.Admit(kInfo.order, kNow + 1s));
}

// Eight threads log 250 entries each into one file. All 2000 lines are looked for in that file, so
// max_size must leave room for them without a rotation.
TEST(LogTest, ConcurrentEntriesNeverInterleave) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("tellora-log-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  RotatingFileOptions options;
  options.file_name = (folder / "app.log").string();
  options.max_size = 100;
  auto log = std::make_shared<Log>(TestConfig(kInfo), std::make_shared<RotatingFile>(options));

  constexpr int kThreads = 8;
  constexpr int kEntries = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Copies t, since the loop changes it while the threads are already running; the rest is
    // captured by reference and outlives them because of the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEntries; ++i) log->Info("t", "thread %d entry %d %s", t, i, "xxxxxxxx");
    });
  }
  for (auto& thread : threads) thread.join();

  std::ifstream in(options.file_name);
  const std::regex whole(R"(.* INFO   thread \d+ entry \d+ xxxxxxxx)");
  int lines = 0;
  // A line mixed from two entries fails the pattern, and the final count catches entries that were
  // lost or split.
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_TRUE(std::regex_match(line, whole)) << line;
  }
  EXPECT_EQ(lines, kThreads * kEntries);
  std::filesystem::remove_all(folder);
}

// The second Create differs only in its level. It must return the first instance with an error and
// leave that instance at kTrace.
TEST(RegistryTest, CreateOnATakenNameReturnsTheInstanceAndAnError) {
  Config config = TestConfig();
  config.Name = "taken";
  config.FileName = "/nowhere/taken.log";
  config.Destination = kDiscard;
  const Created first = Create(config);
  ASSERT_TRUE(first.log);
  EXPECT_FALSE(first.error);

  config.LogLevel = kError;
  const Created second = Create(config);
  EXPECT_EQ(second.log, first.log);
  ASSERT_TRUE(second.error);
  EXPECT_EQ(second.error->Text(),
            "LoggerAlreadyInitialized for name :: taken and File :: /nowhere/taken.log");
  EXPECT_EQ(first.log->Level().name, kTrace.name);
}

// The space in the instance name is dropped from the file name: "with defaults" becomes
// "-withdefaults" after the program's path.
TEST(RegistryTest, CreateWritesTheDefaultsBack) {
  util::SetProgramPath("/opt/tellora/tellora-plugin");
  Config config;
  config.Name = "with defaults";
  config.Destination = kDiscard;
  const Config got = Create(config).log->GetConfig();
  EXPECT_EQ(got.MaxSize, 20);
  EXPECT_EQ(got.MaxAge, 30);
  EXPECT_EQ(got.MaxBackups, 5);
  EXPECT_EQ(got.LogFormat, "Text");
  EXPECT_EQ(got.Filler, "-");
  EXPECT_EQ(got.ServiceName, "tellora-plugin");
  EXPECT_EQ(got.FileName, "/opt/tellora/tellora-plugin-withdefaults.log");
}

// Callers keep their pointer across an update, so the change must show through `held` and not only
// in a new instance.
TEST(RegistryTest, UpdateChangesTheInstanceInPlace) {
  Config config = TestConfig(kInfo);
  config.Name = "updated";
  config.Destination = kDiscard;
  const LogPtr held = Update(config).log;  // creates it
  ASSERT_TRUE(held);
  config.LogLevel = kError;
  const Created updated = Update(config);
  EXPECT_EQ(updated.log, held);
  EXPECT_FALSE(updated.error);
  EXPECT_EQ(held->Level().name, kError.name);
}

// An unknown name is an error, but the program's own name yields an instance though none was
// created here. Get and the empty name lead to that same instance, whose file name has no suffix
// after the program path.
TEST(RegistryTest, GetViaName) {
  util::SetProgramPath("/opt/tellora/registry-test-program");
  const auto discard = GetViaName("Discard-Logger");
  ASSERT_TRUE(discard);
  EXPECT_EQ((*discard)->GetConfig().Destination.value, kDiscard.value);

  const auto missing = GetViaName("nobody");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "logger with Name: nobody does not exist");

  const auto program = GetViaName("registry-test-program");
  ASSERT_TRUE(program);
  EXPECT_EQ(Get(), *program);
  EXPECT_EQ(*GetViaName(""), *program);
  EXPECT_EQ((*program)->GetConfig().FileName, "/opt/tellora/registry-test-program.log");
}

}  // namespace
}  // namespace tellora::log
