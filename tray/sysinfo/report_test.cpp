/*
 * Tests the system information report through BuildSystemInfo alone, with FakeFacts in place of
 * the real system. A test changes the facts it is about, builds the rows and compares them whole
 * or picks some out, by key with Values or by interface with InterfaceRows. Tests that check
 * logging pass a TestLog and look at its entries; the others pass a null log. The expected keys
 * are the English texts, so translation has to yield those here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/testing.h"
#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {
namespace {

using config::KeyValue;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Facts set up field by field; each test changes what it is about.
class FakeFacts : public SystemFacts {
 public:
  Result<std::string> host = std::string("mac-01");
  Result<std::string> login = std::string("jane");
  Result<std::uint64_t> uptime = std::uint64_t{90061};  // 1 day, 1 hour, 1 minute, 1 second
  // The extra 5 MiB must vanish when the total is shown in whole GiB, leaving 16.
  Result<std::uint64_t> memory = 16 * kGiB + 5 * kMiB;
  Result<std::vector<std::string>> partitions = std::vector<std::string>{};
  // A mount point that is listed in partitions but has no entry here fails to report its usage.
  std::map<std::string, FileSystemUsage> usage;
  Result<std::vector<NetworkInterface>> interfaces = std::vector<NetworkInterface>{};
  Result<std::vector<Route>> routes = std::vector<Route>{};
  std::map<std::string, DnsDhcpServers> servers;
  std::vector<std::string> serverQueries;

  Result<std::string> HostName() override { return host; }
  Result<std::string> LoginName() override { return login; }
  std::string OSVersion() override { return "Mac OS 14.4.1 arm64"; }
  // The model comes before the manufacturer in ComputerSystem, the reverse of the order of their
  // rows.
  ComputerSystem ComputerInfo() override { return {"MacBook Pro", "Apple"}; }
  std::string Processor() override { return "Apple M1 Pro"; }
  Result<std::uint64_t> UptimeSeconds() override { return uptime; }
  Result<std::uint64_t> TotalMemoryBytes() override { return memory; }
  Result<std::vector<std::string>> Partitions() override { return partitions; }
  Result<FileSystemUsage> Usage(const std::string& mountPoint) override {
    auto found = usage.find(mountPoint);
    if (found == usage.end()) return Fail("statfs " + mountPoint + ": no such file");
    return found->second;
  }
  Result<std::vector<NetworkInterface>> Interfaces() override { return interfaces; }
  Result<std::vector<Route>> Routes() override { return routes; }
  DnsDhcpServers DnsDhcpServerInfo(const std::string& interfaceName) override {
    serverQueries.push_back(interfaceName);
    // An interface that was given no servers gets two empty strings, which yield no rows.
    return servers[interfaceName];
  }
};

// The mask defaults to 255.255.255.0. Pass std::nullopt for an address that came without one.
InterfaceAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                    std::optional<IpBytes> mask = IpBytes{255, 255, 255, 0}) {
  return {{a, b, c, d}, std::move(mask)};
}

InterfaceAddress V6(IpBytes ip) {
  IpBytes mask(16, 0);
  std::fill_n(mask.begin(), 8, 0xff);
  return {std::move(ip), mask};
}

// Shown as fe80::a683:e7ff:fe12:3456: the six zero bytes after fe80 collapse to the double colon.
const IpBytes kLinkLocal = {0xfe, 0x80, 0,    0,    0,    0,    0,    0,
                            0xa6, 0x83, 0xe7, 0xff, 0xfe, 0x12, 0x34, 0x56};
const IpBytes kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// An all-zero destination marks the default route. An empty gateway makes it one that goes
// straight over a link.
Route DefaultVia(IpBytes gateway) { return {{0, 0, 0, 0}, std::move(gateway)}; }

// Values come in row order. No row at all gives an empty list, while a row with an empty value
// gives a list holding one empty string, and tests rely on the difference.
std::vector<std::string> Values(const std::vector<KeyValue>& rows, const std::string& key) {
  std::vector<std::string> values;
  for (const KeyValue& row : rows)
    if (row.Key == key) values.push_back(row.Value);
  return values;
}

// The rows from the first "Name:" row of `name` up to its blank row.
std::vector<KeyValue> InterfaceRows(const std::vector<KeyValue>& rows, const std::string& name) {
  auto begin = std::find(rows.begin(), rows.end(), KeyValue{"Name:", name});
  auto end = std::find(begin, rows.end(), KeyValue{"", ""});
  return {begin, end == rows.end() ? end : end + 1};
}

// Builds one report that touches all three sections and compares it whole, so a missing, extra or
// misplaced row fails it.
TEST(BuildSystemInfo, ListsEveryRowInOrder) {
  FakeFacts facts;
  facts.partitions =
      std::vector<std::string>{"/", "", "/Volumes/Tiny", "/Volumes/Gone", "/Volumes/OneMiB"};
  // The free space is one byte short of 120 GiB plus 1 MiB and must round down to 122880 MiB. Tiny
  // is one byte under 1 MiB and is left out; OneMiB is exactly 1 MiB, the smallest size that gets
  // a row.
  facts.usage = {{"/", {500 * kGiB, 120 * kGiB + kMiB - 1}},
                 {"", {500 * kGiB, kGiB}},  // a partition without mount point is skipped
                 {"/Volumes/Tiny", {0xFFFFF, 0xFFFFF}},
                 {"/Volumes/OneMiB", {0x100000, 0}}};
  // The three interfaces cover a loopback without hardware address, one with both address
  // families, and one without addresses, which still gets its name and blank rows.
  facts.interfaces = std::vector<NetworkInterface>{
      {"lo0", {}, {V4(127, 0, 0, 1, IpBytes{255, 0, 0, 0}), V6(kLoopback6)}},
      {"en0", {0xa4, 0x83, 0xe7, 0x12, 0x34, 0x56}, {V6(kLinkLocal), V4(192, 168, 1, 23)}},
      {"utun0", {}, {}}};
  facts.routes = std::vector<Route>{DefaultVia({192, 168, 1, 1})};
  facts.servers["en0"] = {"192.168.1.1", "192.168.1.254"};
  testing::TestLog log;

  std::vector<KeyValue> rows = BuildSystemInfo(facts, log.log);

  EXPECT_THAT(
      rows, ElementsAre(
                KeyValue{"##Device", ""}, KeyValue{"Computer Name:", "mac-01"},
                KeyValue{"Username:", "jane"}, KeyValue{"Operating System:", "Mac OS 14.4.1 arm64"},
                KeyValue{"##System", ""}, KeyValue{"Manufacturer", "Apple"},
                KeyValue{"Model", "MacBook Pro"}, KeyValue{"Uptime:", "1 days, 1 hours, 1 minutes"},
                KeyValue{"Processor:", "Apple M1 Pro"}, KeyValue{"Physical Memory (in GB):", "16"},
                KeyValue{"Virtual Memory (in GB):", "16"},
                KeyValue{"DiskVolumes:", "/ (Total=512000mb Free=122880mb)"},
                KeyValue{"DiskVolumes:", "/Volumes/OneMiB (Total=1mb Free=0mb)"},
                KeyValue{"##Network", ""},
                // lo0
                KeyValue{"Name:", "lo0"}, KeyValue{"IP:", "127.0.0.1"},
                KeyValue{"Netmask:", "255.0.0.0"}, KeyValue{"IP:", "::1"}, KeyValue{"", ""},
                // en0
                KeyValue{"Name:", "en0"}, KeyValue{"MAC Address:", "a4:83:e7:12:34:56"},
                KeyValue{"IP:", "fe80::a683:e7ff:fe12:3456"},
                KeyValue{"DNS Server:", "192.168.1.1"}, KeyValue{"DHCP Server:", "192.168.1.254"},
                KeyValue{"IP:", "192.168.1.23"}, KeyValue{"Netmask:", "255.255.255.0"},
                KeyValue{"Gateway:", "192.168.1.1"}, KeyValue{"DNS Server:", "192.168.1.1"},
                KeyValue{"DHCP Server:", "192.168.1.254"}, KeyValue{"", ""},
                // utun0
                KeyValue{"Name:", "utun0"}, KeyValue{"", ""}));
  EXPECT_THAT(log.writer->Entries(), IsEmpty());
}

TEST(BuildSystemInfo, DomainComesFromTheLoginNameBeforeItsFirstBackslash) {
  struct Case {
    Result<std::string> login;
    std::vector<std::string> domain;
    std::vector<std::string> user;
  };
  // A login that starts with a backslash still gets a domain row, with an empty value. One without
  // a backslash gets none, and a login that can't be read loses the user name row too.
  const std::vector<Case> cases = {
      {std::string("CORP\\jane"), {"CORP"}, {"CORP\\jane"}},
      {std::string("EU\\CORP\\jane"), {"EU"}, {"EU\\CORP\\jane"}},
      {std::string("\\jane"), {""}, {"\\jane"}},
      {std::string("jane"), {}, {"jane"}},
      {Fail("unknown userid 501"), {}, {}},
  };
  for (const Case& c : cases) {
    FakeFacts facts;
    facts.login = c.login;
    std::vector<KeyValue> rows = BuildSystemInfo(facts, nullptr);
    SCOPED_TRACE(c.user.empty() ? "no user" : c.user[0]);
    EXPECT_EQ(Values(rows, "Domain:"), c.domain);
    EXPECT_EQ(Values(rows, "Username:"), c.user);
    // Domain, when present, sits between the computer name and the user name.
    EXPECT_EQ(rows[1].Key, "Computer Name:");
    // Row 0 is the Device heading and row 1 the computer name, so row 2 is the first that depends
    // on the login.
    EXPECT_EQ(rows[2].Key,
              c.domain.empty() ? (c.user.empty() ? "Operating System:" : "Username:") : "Domain:");
  }
}

// A fact that can't be read leaves its rows empty or out; only the uptime, the memory and
// the routing table are logged, each as one error.
TEST(BuildSystemInfo, UnreadableFactsLeaveTheirRowsEmptyOrOut) {
  struct Case {
    const char* name;
    std::function<void(FakeFacts&)> fail;
    std::vector<std::pair<std::string, std::vector<std::string>>> values = {};  // a key's rows
    std::vector<std::string> present = {};                                      // keys with a row
    std::vector<std::pair<int, KeyValue>> rowsAt = {};  // by index; negative from the end
    std::vector<std::string> errors = {};               // the whole log, each error once
  };
  const std::vector<Case> cases = {
      {.name = "host name",
       .fail = [](FakeFacts& f) { f.host = Fail("gethostname: failed"); },
       .values = {{"Computer Name:", {}}},
       .rowsAt = {{1, KeyValue{"Username:", "jane"}}}},
      {.name = "uptime",
       .fail = [](FakeFacts& f) { f.uptime = Fail("kern.boottime: not permitted"); },
       .values = {{"Uptime:", {""}}},
       .errors = {"GetUpTimeFailed error getting upTime kern.boottime: not permitted"}},
      {.name = "memory",
       .fail = [](FakeFacts& f) { f.memory = Fail("hw.memsize: not permitted"); },
       .values = {{"Physical Memory (in GB):", {""}}, {"Virtual Memory (in GB):", {""}}},
       .errors = {"GetSystemMemoryFailed error in getting system memory "
                  "hw.memsize: not permitted"}},
      {.name = "routing table",
       .fail =
           [](FakeFacts& f) {
             // A gateway row needs an IPv4 address to belong to, so the case adds an interface;
             // its Netmask row shows that the address was still reported.
             f.interfaces = std::vector<NetworkInterface>{{"en0", {}, {V4(192, 168, 1, 23)}}};
             f.routes = Fail("route: invalid message");
           },
       .values = {{"Gateway:", {}}},
       .present = {"Netmask:"},
       .errors = {"GetGatewayAddressFailed error getting gatway address route: invalid message"}},
      {.name = "volumes and interfaces",
       .fail =
           [](FakeFacts& f) {
             // Both fail together, so the Network heading is the last row and the second memory
             // row stands directly before it.
             f.partitions = Fail("getfsstat: failed");
             f.interfaces = Fail("getifaddrs: failed");
           },
       .values = {{"DiskVolumes:", {}}},
       .rowsAt = {{-1, KeyValue{"##Network", ""}},
                  {-2, KeyValue{"Virtual Memory (in GB):", "16"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFacts facts;
    c.fail(facts);
    testing::TestLog log;
    std::vector<KeyValue> rows = BuildSystemInfo(facts, log.log);
    for (const auto& [key, values] : c.values) EXPECT_EQ(Values(rows, key), values) << key;
    for (const std::string& key : c.present) EXPECT_THAT(Values(rows, key), Not(IsEmpty())) << key;
    for (const auto& [at, row] : c.rowsAt) {
      // An index of -1 becomes size - 1, the last row.
      const auto index = at < 0 ? static_cast<int>(rows.size()) + at : at;
      ASSERT_TRUE(index >= 0 && index < static_cast<int>(rows.size())) << at;
      EXPECT_EQ(rows[index], row) << at;
    }
    for (const std::string& error : c.errors) {
      // Each expected error must occur exactly once, and the size check below then rules out
      // further entries.
      EXPECT_EQ(log.writer->CountExact(log::kError, error), 1) << error;
    }
    EXPECT_EQ(log.writer->Entries().size(), c.errors.size()) << log.writer->All();
  }
}

TEST(BuildSystemInfo, GatewayRowsNeedADefaultIpv4RouteInTheAddressNetwork) {
  struct Case {
    const char* name;
    std::vector<Route> routes;
    std::vector<std::string> gateways;
  };
  const std::vector<Case> cases = {
      {"no routes", {}, {}},
      {"only a network route", {{{10, 0, 0, 0}, {10, 0, 0, 1}}}, {}},
      {"default route over a link", {DefaultVia({})}, {}},
      {"default route over IPv6", {DefaultVia(kLinkLocal)}, {}},
      {"default gateway in another network", {DefaultVia({192, 168, 2, 1})}, {}},
      {"first usable default route wins",
       {DefaultVia({}), DefaultVia({10, 0, 0, 1}), DefaultVia({10, 0, 0, 2})},
       {"10.0.0.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFacts facts;
    facts.interfaces =
        std::vector<NetworkInterface>{{"en0", {}, {V4(10, 0, 0, 20, IpBytes{255, 255, 255, 0})}},
                                      {"en1", {}, {V4(192, 168, 1, 5)}}};
    facts.routes = c.routes;
    EXPECT_EQ(Values(BuildSystemInfo(facts, nullptr), "Gateway:"), c.gateways);
  }
}

TEST(BuildSystemInfo, AddressWithoutMaskUsesItsClassMask) {
  FakeFacts facts;
  facts.interfaces = std::vector<NetworkInterface>{{"en0", {}, {V4(10, 1, 2, 3, std::nullopt)}},
                                                   {"en1", {}, {V4(172, 16, 0, 9, std::nullopt)}}};
  facts.routes = std::vector<Route>{DefaultVia({10, 200, 0, 1})};
  std::vector<KeyValue> rows = BuildSystemInfo(facts, nullptr);
  EXPECT_EQ(Values(rows, "Netmask:"), (std::vector<std::string>{"255.0.0.0", "255.255.0.0"}));
  EXPECT_EQ(Values(rows, "Gateway:"), (std::vector<std::string>{"10.200.0.1"}));
}

TEST(BuildSystemInfo, Ipv6OnlyInterfaceGetsServersButNoNetmaskOrGateway) {
  FakeFacts facts;
  facts.interfaces =
      std::vector<NetworkInterface>{{"en5", {0x02, 0, 0, 0, 0, 1}, {V6(kLinkLocal)}}};
  // A usable IPv4 default gateway is present here, so only the address family keeps the row away.
  facts.routes = std::vector<Route>{DefaultVia({192, 168, 1, 1})};
  facts.servers["en5"] = {"2001:db8::53", "fe80::1"};
  EXPECT_THAT(InterfaceRows(BuildSystemInfo(facts, nullptr), "en5"),
              ElementsAre(KeyValue{"Name:", "en5"}, KeyValue{"MAC Address:", "02:00:00:00:00:01"},
                          KeyValue{"IP:", "fe80::a683:e7ff:fe12:3456"},
                          KeyValue{"DNS Server:", "2001:db8::53"},
                          KeyValue{"DHCP Server:", "fe80::1"}, KeyValue{"", ""}));
}

TEST(BuildSystemInfo, AsksForDnsAndDhcpServersOncePerAddress) {
  FakeFacts facts;
  // gif0 has no address and must cause no query. en0 has three, of both families, and causes
  // three.
  facts.interfaces = std::vector<NetworkInterface>{
      {"en0", {}, {V4(192, 168, 1, 23), V6(kLinkLocal), V4(192, 168, 7, 2)}},
      {"gif0", {}, {}},
      {"en1", {}, {V4(10, 0, 0, 1)}}};
  // Only the DNS server is set, so en0's three addresses give three DNS rows and the empty DHCP
  // server gives none. en1 has neither.
  facts.servers["en0"] = {"192.168.1.1", ""};
  std::vector<KeyValue> rows = BuildSystemInfo(facts, nullptr);
  EXPECT_THAT(facts.serverQueries, ElementsAre("en0", "en0", "en0", "en1"));
  EXPECT_EQ(Values(rows, "DNS Server:").size(), 3u);
  EXPECT_THAT(Values(rows, "DHCP Server:"), IsEmpty());
}

TEST(BuildSystemInfo, UptimeCountsWholeDaysHoursAndMinutes) {
  // The cases sit at the edges: 59 seconds is still no minute, 3599 is the last second before an
  // hour and 86399 the last before a day. Days are not grouped any further, so 40 stays 40.
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0 days, 0 hours, 0 minutes"},
      {59, "0 days, 0 hours, 0 minutes"},
      {3599, "0 days, 0 hours, 59 minutes"},
      {86399, "0 days, 23 hours, 59 minutes"},
      {90061, "1 days, 1 hours, 1 minutes"},
      {40 * 86400 + 5 * 3600 + 7 * 60, "40 days, 5 hours, 7 minutes"},
  };
  for (const auto& [seconds, text] : cases) {
    FakeFacts facts;
    facts.uptime = seconds;
    EXPECT_EQ(Values(BuildSystemInfo(facts, nullptr), "Uptime:"), std::vector<std::string>{text})
        << seconds;
  }
}

}  // namespace
}  // namespace tellora::tray::sysinfo
