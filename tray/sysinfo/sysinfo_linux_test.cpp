#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/testing/testing.h"
#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {
namespace {

// The real facts of the machine running the test; only what holds on any Linux host.
TEST(SystemFactsSmoke, ReportsThisMachine) {
  std::unique_ptr<SystemFacts> facts = NewSystemFacts();
  testing::TestLog log;
  std::vector<config::KeyValue> rows = BuildSystemInfo(*facts, log.log);

  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (config::KeyValue{"##Device", ""}));
  EXPECT_NE(std::find(rows.begin(), rows.end(), config::KeyValue{"Name:", "lo"}), rows.end());
  // Uptime, memory and the routing table are read without an error log line.
  EXPECT_THAT(log.writer->Entries(), ::testing::IsEmpty());

  auto value = [&](const std::string& key) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Key == key; });
    return row == rows.end() ? std::string("<none>") : row->Value;
  };
  utsname names{};
  ASSERT_EQ(::uname(&names), 0);
  std::string os = value("Operating System:");
  EXPECT_TRUE(os.ends_with(std::string(" ") + names.machine)) << os;  // a release name first
  EXPECT_FALSE(value("Uptime:").empty());
  EXPECT_NE(value("Physical Memory (in GB):"), "");
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string cpuText((std::istreambuf_iterator<char>(cpuinfo)), {});
  if (cpuText.find("model name") != std::string::npos) {
    EXPECT_NE(value("Processor:"), "");
  }
  std::ifstream resolv("/etc/resolv.conf");
  std::string resolvText((std::istreambuf_iterator<char>(resolv)), {});
  if (resolvText.find("\nnameserver ") != std::string::npos ||
      resolvText.starts_with("nameserver ")) {
    EXPECT_NE(value("DNS Server:"), "<none>");  // lo has addresses, so it gets the row
  }
}

}  // namespace
}  // namespace tellora::tray::sysinfo
