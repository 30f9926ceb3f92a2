#include <gtest/gtest.h>

#include <algorithm>

#include "common/testing/testing.h"
#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {
namespace {

// The real facts of the machine running the test; only what holds on any Linux host.
TEST(SystemFactsSmoke, ReportsThisMachine) {
  std::unique_ptr<SystemFacts> facts = NewSystemFacts();
  std::vector<config::KeyValue> rows = BuildSystemInfo(*facts, testing::TestLog().log);

  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (config::KeyValue{"##Device", ""}));
  EXPECT_NE(std::find(rows.begin(), rows.end(), config::KeyValue{"Name:", "lo"}), rows.end());
}

}  // namespace
}  // namespace tellora::tray::sysinfo
