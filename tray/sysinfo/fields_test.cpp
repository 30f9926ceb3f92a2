/*
 * Runs the field readers over captured tool outputs and over short literal texts. The captured
 * files, loaded by Fixture from the folder TELLORA_SYSINFO_TESTDATA, check real layouts. The
 * literals pin the edge cases: nothing after the marker, a line without the marker, an unclosed
 * list.
 */
#include "tray/sysinfo/fields.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"

namespace tellora::tray::sysinfo {
namespace {

std::string Fixture(const std::string& name) {
  return testing::ReadText(std::string(TELLORA_SYSINFO_TESTDATA) + "/" + name);
}

TEST(HardwareProfile, ReadsFieldsOfCapturedProfiles) {
  const std::string appleSilicon = Fixture("sp_hardware_apple_silicon.txt");
  const std::string intel = Fixture("sp_hardware_intel.txt");
  // An empty fixture would let the check for a missing "Chip:" below pass for the wrong reason, so
  // the test stops here.
  ASSERT_FALSE(appleSilicon.empty());
  ASSERT_FALSE(intel.empty());

  EXPECT_EQ(getSPHardwareDataTypeField(appleSilicon, "Model Name:"), "MacBook Pro");
  EXPECT_EQ(getSPHardwareDataTypeField(appleSilicon, "Chip:"), "Apple M1 Pro");
  EXPECT_EQ(getSPHardwareDataTypeField(intel, "Model Name:"), "MacBook Pro");
  // The Intel profile has no such line, which is the case that sends getProcessor to the brand
  // string.
  EXPECT_EQ(getSPHardwareDataTypeField(intel, "Chip:"), "");
  EXPECT_EQ(getSPHardwareDataTypeField(intel, "Processor Name:"), "8-Core Intel Core i9");
  EXPECT_EQ(getSPHardwareDataTypeField("", "Chip:"), "");
}

TEST(HardwareProfile, TakesTheFirstMatchingLineAndToleratesAFieldAtTheLineEnd) {
  // The first line matches with nothing after the colon, so its empty value stands and the second
  // line is not used.
  EXPECT_EQ(getSPHardwareDataTypeField("  Chip:\n  Chip: Apple M2\n", "Chip:"), "");
  EXPECT_EQ(getSPHardwareDataTypeField("  Chip: Apple M2\n  Chip: Apple M3", "Chip:"), "Apple M2");
  EXPECT_EQ(getSPHardwareDataTypeField("Chip: Apple M2", "Chip:"), "Apple M2");
}

TEST(HardwareProfile, ProcessorFallsBackToTheBrandStringOnlyWithoutAChip) {
  // Counts the calls, since the returned text alone would not reveal a needless call to the
  // fallback.
  int brandCalls = 0;
  auto brand = [&] {
    ++brandCalls;
    return std::string("Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz");
  };
  EXPECT_EQ(getProcessor(Fixture("sp_hardware_apple_silicon.txt"), brand), "Apple M1 Pro");
  EXPECT_EQ(brandCalls, 0);
  EXPECT_EQ(getProcessor(Fixture("sp_hardware_intel.txt"), brand),
            "Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz");
  EXPECT_EQ(brandCalls, 1);
  EXPECT_EQ(getProcessor("", brand), "Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz");
}

TEST(DataTypeField, TakesTheFirstLineWithFieldAndMarker) {
  struct Case {
    std::string text, field, flag;
    std::size_t offset;
    std::string want;
  };
  // The offset counts from the flag's first character: 2 passes ": ", 1 passes ":" or "{". In the
  // second row the first line has the field but no flag, so the search goes on to the next line.
  const std::vector<Case> cases = {
      {"a (x): 1\nname (ip): 10.0.0.1\n", "name", ":", 2, "10.0.0.1"},
      {"name without marker\nname (ip): 10.0.0.2", "name", ":", 2, "10.0.0.2"},
      {"name (ip):", "name", ":", 2, ""},
      {"name (ip):x", "name", ":", 1, "x"},
      {"name: {a, b}", "name", "{", 1, "a, b}"},
      {"other: 1", "name", ":", 2, ""},
      {"", "name", ":", 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getDataTypeField(c.text, c.field, c.flag, c.offset), c.want) << c.text;
  }
}

TEST(DhcpPacket, ReadsTheFirstDnsServerAndTheServerIdentifier) {
  DnsDhcpServers two = parseDnsDhcpServerInfo(Fixture("ipconfig_getpacket_two_dns.txt"));
  EXPECT_EQ(two.Dns, "192.168.1.1");
  EXPECT_EQ(two.Dhcp, "192.168.1.1");

  DnsDhcpServers one = parseDnsDhcpServerInfo(Fixture("ipconfig_getpacket_one_dns.txt"));
  EXPECT_EQ(one.Dns, "10.20.30.1");
  EXPECT_EQ(one.Dhcp, "10.20.30.1");
}

TEST(DhcpPacket, MissingOrMalformedFieldsGiveEmptyTexts) {
  struct Case {
    std::string packet, dns, dhcp;
  };
  // Without "," or "}" the list is unterminated and gives no server; "{}" gives an empty one. In
  // the last row "domain_name" must not be taken for "domain_name_server".
  const std::vector<Case> cases = {
      {"", "", ""},
      {"domain_name_server (ip_mult): {10.0.0.1", "", ""},
      {"domain_name_server (ip_mult): {}", "", ""},
      {"domain_name_server (ip_mult): {8.8.4.4,8.8.8.8}", "8.8.4.4", ""},
      {"domain_name (string): example\nserver_identifier (ip): 172.16.0.1", "", "172.16.0.1"},
  };
  for (const Case& c : cases) {
    DnsDhcpServers servers = parseDnsDhcpServerInfo(c.packet);
    EXPECT_EQ(servers.Dns, c.dns) << c.packet;
    EXPECT_EQ(servers.Dhcp, c.dhcp) << c.packet;
  }
}

}  // namespace
}  // namespace tellora::tray::sysinfo
