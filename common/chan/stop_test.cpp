// Waits that a stop request ends: a receive, a select and a pause, each stopped before it
// starts and while it waits, and each left untouched by a value or a stop that never comes.
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include "common/chan/chan.h"
#include "common/chan/select.h"
#include "common/chan/stop_wait.h"

namespace tellora {
namespace {

using namespace std::chrono_literals;

// Requests the stop from another thread once the waiting thread is parked (or about to
// park: the wait must end either way).
class StopFromAnotherThread {
 public:
  explicit StopFromAnotherThread(std::stop_source& source)
      : thread_([&source] {
          std::this_thread::yield();
          source.request_stop();
        }) {}

 private:
  std::jthread thread_;
};

TEST(StopToken, EndsAReceiveBeforeAndWhileItWaits) {
  Chan<int> channel(1);
  std::stop_source early;
  early.request_stop();
  channel.Send(1);
  EXPECT_EQ(channel.Receive(early.get_token()), std::nullopt) << "a requested stop wins";
  EXPECT_EQ(channel.Size(), 1u) << "and leaves the value for the next receiver";

  EXPECT_EQ(channel.Receive(std::stop_source{}.get_token()), 1);
  std::stop_source late;
  StopFromAnotherThread stopper(late);
  EXPECT_EQ(channel.Receive(late.get_token()), std::nullopt);
  EXPECT_TRUE(channel.TrySend(2)) << "the stopped receiver is no longer parked";
  EXPECT_EQ(channel.TryReceive(), 2);
}

TEST(StopToken, EndsASelectBeforeAndWhileItWaits) {
  Chan<int> numbers(1);
  Chan<std::string> texts(0);
  std::stop_source early;
  early.request_stop();
  numbers.Send(7);
  EXPECT_FALSE(Select(early.get_token(), RecvCase(numbers), RecvCase(texts)).has_value());

  std::stop_source running;
  auto got = Select(running.get_token(), RecvCase(numbers), RecvCase(texts));
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::get<0>(*got), 7);

  std::stop_source late;
  StopFromAnotherThread stopper(late);
  EXPECT_FALSE(Select(late.get_token(), RecvCase(numbers), RecvCase(texts)).has_value());
  EXPECT_TRUE(numbers.TrySend(8)) << "no stopped case is left parked on a channel";
  EXPECT_FALSE(texts.TrySend("nobody waits"));
}

TEST(StopToken, AValueStillReachesAReceiverThatWaitsWithAToken) {
  Chan<std::string> channel(0);
  std::stop_source source;
  std::jthread sender([&] { channel.Send("work"); });
  EXPECT_EQ(channel.Receive(source.get_token()), "work");
}

TEST(StopToken, EndsAPauseEarlyOnlyWhenAStopIsRequested) {
  std::stop_source quiet;
  EXPECT_FALSE(StopRequestedWithin(quiet.get_token(), 1ms));
  EXPECT_FALSE(StopRequestedBy(quiet.get_token(), std::chrono::system_clock::now() + 1ms));

  std::stop_source late;
  const auto started = std::chrono::steady_clock::now();
  StopFromAnotherThread stopper(late);
  EXPECT_TRUE(StopRequestedWithin(late.get_token(), 10min));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5min) << "ended by the stop";
}

}  // namespace
}  // namespace tellora
