#include "bench/durable_write.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"

namespace tellora::bench {
namespace {

using tellora::testing::ScratchFolder;

// Every write replaces the target whole and leaves no temporary file beside it, and each one
// is timed.
TEST(DurableWrite, WritesTheContentOverTheTargetEachTime) {
  ScratchFolder folder;
  const std::string target = folder.Write("queue.json", "the old content, longer than the new");
  const std::string content = "{\"UserMapping\": {}}\n";
  const auto cost = TimeDurableWrites(target, content, 5);
  ASSERT_TRUE(cost) << cost.error().Text();
  EXPECT_EQ(cost->wallMicros.size(), 5u);
  EXPECT_EQ(folder.Read("queue.json"), content);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"queue.json"});
}

// A write that fails gives an error, not figures that would pass for a floor.
TEST(DurableWrite, AFailedWriteIsAnError) {
  ScratchFolder folder;
  const auto cost = TimeDurableWrites(folder.File("missing/queue.json"), "{}", 3);
  ASSERT_FALSE(cost);
  EXPECT_NE(cost.error().Text().find("write 1"), std::string::npos) << cost.error().Text();
}

}  // namespace
}  // namespace tellora::bench
