// Queue operations at 0, 10, 100 and 1000 current messages. "Memory" queues have no file;
// "File" queues write theirs as the plugin does (whole file, synced, renamed into place), in a
// scratch folder under /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "bench/corpus.h"
#include "bench/list_reply.h"
#include "common/system/durable_file.h"
#include "model/tellora/ui_event.h"
#include "plugin/queue/queue_file.h"

namespace tellora::bench {
namespace {

using plugin::queue::MessageQueue;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kDaySeconds = 24 * 3600;

void MessageCounts(benchmark::internal::Benchmark* b) {
  for (int n : {0, 10, 100, 1000}) b->Arg(n);
}

double Seconds(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

std::int64_t NowSeconds() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
      .time_since_epoch()
      .count();
}

class SettableTime : public plugin::queue::TimeSource {
 public:
  explicit SettableTime(std::int64_t seconds) : seconds_(seconds) {}
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load()));
  }
  void Set(std::int64_t seconds) { seconds_ = seconds; }

 private:
  std::atomic<std::int64_t> seconds_;
};

// A scratch folder holding a queue file of `count` sample messages, written directly (filling
// a file queue message by message would rewrite the file each time).
class QueueFile {
 public:
  explicit QueueFile(int count) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellora-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    plugin::queue::QueueState state;
    const std::int64_t now = NowSeconds();
    const std::int64_t firstKey = now * 1000;
    for (int i = 0; i < count; ++i) {
      const auto message = SampleMessage(i);
      plugin::queue::UserMessage stored{SampleEvent(message), now, now + kDaySeconds};
      stored.Event.Date = firstKey + i;
      state.MessageMap.emplace(firstKey + i, std::move(stored));
    }
    (void)sys::WriteFileDurably(Path(), plugin::queue::EncodeQueueFile(state).value());
  }
  ~QueueFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Path() const { return (folder_ / "telloraMq.json").string(); }
  double Bytes() const {
    std::error_code ignored;
    return static_cast<double>(std::filesystem::file_size(Path(), ignored));
  }

 private:
  std::filesystem::path folder_;
};

std::shared_ptr<MessageQueue> FileQueue(const QueueFile& file) {
  log::Config config;
  config.Name = "bench-queue";
  auto logger =
      std::make_shared<log::Log>(config, log::DiscardWriter(), log::Environment{{}, "bench"});
  return MessageQueue::CreateMessageQueue(600, 0, plugin::queue::DefaultTimeSource(), file.Path(),
                                          logger);
}

// One more message into a queue of n; the message is taken out again outside the timing.
void EnQueueInto(benchmark::State& state, MessageQueue& queue) {
  const int n = static_cast<int>(state.range(0));
  const model::BaseUIMessage message = SampleMessage(n);
  for (auto _ : state) {
    model::UIEvent event = SampleEvent(message);
    const auto start = Clock::now();
    auto queued = queue.EnQueue(std::move(event), &message);
    const auto end = Clock::now();
    benchmark::DoNotOptimize(queued);
    queue.DeleteMessage(message.MessageID);
    state.SetIterationTime(Seconds(start, end));
  }
}

void BM_EnQueue_Memory(benchmark::State& state) {
  auto queue = MemoryQueue();
  if (!FillQueue(*queue, static_cast<int>(state.range(0)))) state.SkipWithError("fill failed");
  EnQueueInto(state, *queue);
}
BENCHMARK(BM_EnQueue_Memory)->Apply(MessageCounts)->UseManualTime()->Iterations(20000);

void BM_EnQueue_File(benchmark::State& state) {
  QueueFile file(static_cast<int>(state.range(0)));
  auto queue = FileQueue(file);
  EnQueueInto(state, *queue);
  state.counters["file_bytes"] = file.Bytes();
}
BENCHMARK(BM_EnQueue_File)->Apply(MessageCounts)->UseManualTime();

// A list request's queue work in steady state: nothing new, every message listed.
void BM_BuildMessageList_Memory(benchmark::State& state) {
  auto queue = MemoryQueue();
  if (!FillQueue(*queue, static_cast<int>(state.range(0)))) state.SkipWithError("fill failed");
  queue->BuildMessageList("alice");
  for (auto _ : state) benchmark::DoNotOptimize(queue->BuildMessageList("alice"));
}
BENCHMARK(BM_BuildMessageList_Memory)->Apply(MessageCounts);

// The same with the plugin's file: a list request that changes nothing writes nothing.
void BM_BuildMessageList_File(benchmark::State& state) {
  QueueFile file(static_cast<int>(state.range(0)));
  auto queue = FileQueue(file);
  queue->BuildMessageList("alice");
  for (auto _ : state) benchmark::DoNotOptimize(queue->BuildMessageList("alice"));
  state.counters["file_bytes"] = file.Bytes();
}
BENCHMARK(BM_BuildMessageList_File)->Apply(MessageCounts)->UseRealTime();

// A dequeue request with nothing new: the promotion and cleanup passes over n messages.
void BM_DeQueue_NothingNew(benchmark::State& state) {
  auto queue = MemoryQueue();
  if (!FillQueue(*queue, static_cast<int>(state.range(0)))) state.SkipWithError("fill failed");
  queue->DeQueue("alice");
  for (auto _ : state) benchmark::DoNotOptimize(queue->DeQueue("alice"));
}
BENCHMARK(BM_DeQueue_NothingNew)->Apply(MessageCounts);

// A dequeue request of a user never seen: every message copied out as new. Each iteration
// names another user (the name is made inside the timing, about 20 ns).
void BM_DeQueue_AllNew(benchmark::State& state) {
  auto queue = MemoryQueue();
  if (!FillQueue(*queue, static_cast<int>(state.range(0)))) state.SkipWithError("fill failed");
  std::int64_t user = 0;
  for (auto _ : state) benchmark::DoNotOptimize(queue->DeQueue("user-" + std::to_string(user++)));
}
BENCHMARK(BM_DeQueue_AllNew)->Apply(MessageCounts);

// The reply JSON of a list request from n messages (the plugin's encoder alone).
void BM_EncodeListReply(benchmark::State& state) {
  auto queue = MemoryQueue();
  if (!FillQueue(*queue, static_cast<int>(state.range(0)))) state.SkipWithError("fill failed");
  const model::UIMessage reply{queue->BuildMessageList("alice"), kSampleEndpointID,
                               kSampleHelpDeskChatAuth};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = model::EncodeUIMessage(reply);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeListReply)->Apply(MessageCounts);

// The queue file's text for n sample messages and 50 users' marks: what every save encodes
// before its durable write.
void BM_EncodeQueueFile(benchmark::State& state) {
  plugin::queue::QueueState queue;
  const std::int64_t now = NowSeconds();
  for (int i = 0; i < state.range(0); ++i) {
    plugin::queue::UserMessage stored{SampleEvent(SampleMessage(i)), now, now + kDaySeconds};
    stored.Event.Date = now * 1000 + i;
    queue.MessageMap.emplace(stored.Event.Date, std::move(stored));
  }
  for (int user = 0; user < 50; ++user) queue.UserMapping["user" + std::to_string(user)] = now;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = plugin::queue::EncodeQueueFile(queue).value();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeQueueFile)->Apply(MessageCounts);

// cleanQueue removing n messages whose validity has ended, timed as the dequeue request that
// runs it (compare BM_DeQueue_NothingNew for the pass that removes nothing). The queue is
// refilled outside the timing.
void BM_CleanQueue_Expired(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::int64_t start = NowSeconds();
  auto time = std::make_shared<SettableTime>(start);
  auto queue = MemoryQueue(0, time);
  queue->DeQueue("alice");
  for (auto _ : state) {
    time->Set(start);
    if (!FillQueue(*queue, n)) state.SkipWithError("fill failed");
    time->Set(start + kDaySeconds + 1);
    const auto begin = Clock::now();
    benchmark::DoNotOptimize(queue->DeQueue("alice"));
    state.SetIterationTime(Seconds(begin, Clock::now()));
  }
}
BENCHMARK(BM_CleanQueue_Expired)->Apply(MessageCounts)->UseManualTime()->Iterations(300);

// cleanQueue removing all but one of n messages for the size limit (a queue of size 1).
void BM_CleanQueue_OverSize(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto queue = MemoryQueue(1);
  queue->DeQueue("alice");
  int first = 0;
  for (auto _ : state) {
    if (!FillQueue(*queue, n, first)) state.SkipWithError("fill failed");
    first += n;
    const auto begin = Clock::now();
    benchmark::DoNotOptimize(queue->DeQueue("alice"));
    state.SetIterationTime(Seconds(begin, Clock::now()));
  }
}
BENCHMARK(BM_CleanQueue_OverSize)->Apply(MessageCounts)->UseManualTime()->Iterations(300);

}  // namespace
}  // namespace tellora::bench
