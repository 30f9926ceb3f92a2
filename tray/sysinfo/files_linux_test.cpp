/*
 * Exercises the Linux readers against files below a substitute root instead of the machine's own.
 * FakeRoot provides a temporary folder into which a test writes the files it needs, often in
 * steps: first none, to see the answer for a missing file, then sources that take precedence over
 * earlier ones. Pure parsers get literal texts directly. One test reads a captured file tree, and
 * the last builds a whole report from the facts of a FakeRoot.
 */
#include "tray/sysinfo/files_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "common/testing/testing.h"

namespace tellora::tray::sysinfo::linuxfiles {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A scratch folder that stands for "/".
struct FakeRoot {
  // Must stay declared before root, whose initializer reads its path: members are initialized in
  // declaration order.
  testing::ScratchFolder folder;
  sys::SystemRoot root{folder.Path()};

  void Write(const std::string& absolutePath, std::string_view content) const {
    // Drops the leading "/" so that the path counts from the scratch folder: "/proc/uptime"
    // becomes "proc/uptime".
    folder.Write(absolutePath.substr(1), content);
  }
};

TEST(LinuxOSVersion, NamesTheReleaseAndMachine) {
  struct Case {
    std::string osRelease, machine, want;
  };
  // PRETTY_NAME wins over NAME and VERSION wherever it stands in the text. Double-quoted,
  // single-quoted and bare values are accepted, and escaped quotes are decoded. PRETTY_NAME_EXTRA
  // must not pass for PRETTY_NAME, so keys have to match whole. An empty release or machine leaves
  // no stray blank.
  const std::vector<Case> cases = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
       "VERSION=\"12 (bookworm)\"\n",
       "x86_64", "Debian GNU/Linux 12 (bookworm) x86_64"},
      {"NAME=Fedora\nVERSION='39 (Workstation Edition)'\n", "aarch64",
       "Fedora 39 (Workstation Edition) aarch64"},
      {"NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch \\\"rolling\\\"\"\n", "x86_64",
       "Arch \"rolling\" x86_64"},
      {"# comment\nPRETTY_NAME_EXTRA=x\nNAME=Alpine\n", "x86_64", "Alpine x86_64"},
      {"", "x86_64", "x86_64"},
      {"PRETTY_NAME=Debian", "", "Debian"},
  };
  for (const Case& c : cases) EXPECT_EQ(osVersionFromRelease(c.osRelease, c.machine), c.want);
}

TEST(LinuxOSVersion, FallsBackToTheVendorCopyOfOsRelease) {
  FakeRoot fake;
  EXPECT_EQ(readOSVersion(fake.root, "x86_64"), "x86_64");
  fake.Write("/usr/lib/os-release", "PRETTY_NAME=\"Ubuntu 24.04 LTS\"\n");
  EXPECT_EQ(readOSVersion(fake.root, "x86_64"), "Ubuntu 24.04 LTS x86_64");
  // Written last, yet it takes precedence, since /etc is tried before /usr/lib.
  fake.Write("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  EXPECT_EQ(readOSVersion(fake.root, "x86_64"), "Debian GNU/Linux 12 (bookworm) x86_64");
}

TEST(LinuxHardware, ReadsDmiNamesAndTheProcessorModel) {
  FakeRoot fake;
  EXPECT_EQ(readComputerSystem(fake.root).Manufacturer, "");
  EXPECT_EQ(readComputerSystem(fake.root).Model, "");
  EXPECT_EQ(readProcessor(fake.root), "");

  fake.Write("/sys/class/dmi/id/sys_vendor", "LENOVO\n");
  // The blank and the newline at the end must be trimmed from the value.
  fake.Write("/sys/class/dmi/id/product_name", "20XW0055GE \n");
  // The plain "model" line comes before "model name", so a looser match on the key would return
  // 140. Only the first processor's name counts.
  fake.Write("/proc/cpuinfo",
             "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 140\n"
             "model name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\nstepping\t: 1\n\n"
             "processor\t: 1\nmodel name\t: second\n");
  ComputerSystem computer = readComputerSystem(fake.root);
  EXPECT_EQ(computer.Manufacturer, "LENOVO");
  EXPECT_EQ(computer.Model, "20XW0055GE");
  EXPECT_EQ(readProcessor(fake.root), "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz");
}

TEST(LinuxHardware, ModelAddsAVersionThatIsAName) {
  struct Case {
    std::string name, version, want;
  };
  // A version is dropped when it is empty, has no letter ("1.0.3"), is a placeholder, or is
  // already contained in the name ("HP EliteBook"). "pc-q35-7.2" holds letters and is added. With
  // an empty name the version stands alone, without parentheses.
  const std::vector<Case> cases = {
      {"20XW0055GE", "ThinkPad X1 Carbon Gen 9", "20XW0055GE (ThinkPad X1 Carbon Gen 9)"},
      {"Latitude 7440", "", "Latitude 7440"},
      {"OptiPlex 7090", "1.0.3", "OptiPlex 7090"},
      {"System Product Name", "System Version", "System Product Name"},  // raw, see below
      {"Z590 UD", "To be filled by O.E.M.", "Z590 UD"},
      {"Z590 UD", "Default string", "Z590 UD"},
      {"MacBookPro16,1", "1.0", "MacBookPro16,1"},
      {"Standard PC (Q35 + ICH9, 2009)", "pc-q35-7.2",
       "Standard PC (Q35 + ICH9, 2009) (pc-q35-7.2)"},
      {"HP EliteBook 840 G8", "HP EliteBook", "HP EliteBook 840 G8"},
      {"", "ThinkPad T14", "ThinkPad T14"},
  };
  for (const Case& c : cases) EXPECT_EQ(dmiModel(c.name, c.version), c.want) << c.version;

  // Placeholders in the files themselves leave the fields empty.
  FakeRoot fake;
  fake.Write("/sys/class/dmi/id/sys_vendor", "System manufacturer\n");
  fake.Write("/sys/class/dmi/id/product_name", "System Product Name\n");
  fake.Write("/sys/class/dmi/id/product_version", "System Version\n");
  EXPECT_EQ(readComputerSystem(fake.root).Manufacturer, "");
  EXPECT_EQ(readComputerSystem(fake.root).Model, "");
}

// Files captured from real machines (os-release, cpuinfo, meminfo, uptime, route, mounts
// of a Debian 12 virtual machine; DMI, resolv.conf and lease files of NetworkManager
// laptops), laid out below a root as on the system.
TEST(LinuxSamples, ReadsTheCapturedFiles) {
  const sys::SystemRoot root{std::filesystem::path(TELLORA_SYSINFO_TESTDATA) / "linux_root"};
  EXPECT_EQ(readOSVersion(root, "x86_64"), "Debian GNU/Linux 12 (bookworm) x86_64");
  ComputerSystem computer = readComputerSystem(root);
  EXPECT_EQ(computer.Manufacturer, "LENOVO");
  // The order code comes from product_name, the name in parentheses from product_version.
  EXPECT_EQ(computer.Model, "20XW0055GE (ThinkPad X1 Carbon Gen 9)");
  EXPECT_EQ(readProcessor(root), "AMD EPYC");
  EXPECT_EQ(readUptimeSeconds(root), std::uint64_t{3545});
  // meminfo counts in kB of 1024 bytes, hence the factor.
  EXPECT_EQ(readTotalMemory(root), std::uint64_t{24683500} * 1024);
  EXPECT_EQ(readPartitions(root), std::vector<std::string>{"/"});
  auto routes = readRoutes(root);
  ASSERT_TRUE(routes) << routes.error().Text();
  ASSERT_EQ(routes->size(), 2u);
  EXPECT_EQ((*routes)[0].Gateway, (IpBytes{192, 0, 2, 1}));
  EXPECT_EQ(readDnsServer(root), "192.168.1.1");
  // The NetworkManager internal client's "SERVER_ADDRESS", not its "ROUTER" or "DNS".
  EXPECT_EQ(readDhcpServer(root, "wlp2s0", 3), "192.168.1.254");
  // The dhclient lease's "dhcp-server-identifier", not its routers or name servers.
  EXPECT_EQ(readDhcpServer(root, "enp0s31f6", 2), "10.20.0.2");
  EXPECT_EQ(readDhcpServer(root, "eth0", 4), "");  // no lease: unknown
}

TEST(LinuxCounters, ReadsUptimeAndMemory) {
  FakeRoot fake;
  // A missing file is an error here, which a caller can tell apart from a real zero.
  EXPECT_FALSE(readUptimeSeconds(fake.root));
  EXPECT_FALSE(readTotalMemory(fake.root));

  fake.Write("/proc/uptime", "90061.97 350211.40\n");
  fake.Write("/proc/meminfo",
             "MemTotal:       16318352 kB\nMemFree:         1038240 kB\n"
             "MemAvailable:    9632112 kB\n");
  // The first number is the uptime; its fraction is cut, not rounded: 90061.97 gives 90061.
  EXPECT_EQ(readUptimeSeconds(fake.root), std::uint64_t{90061});
  EXPECT_EQ(readTotalMemory(fake.root), std::uint64_t{16318352} * 1024);

  // Both files can now be read but are unusable: one holds no number, the other no MemTotal line.
  fake.Write("/proc/uptime", "soon\n");
  fake.Write("/proc/meminfo", "MemFree:         1038240 kB\n");
  EXPECT_FALSE(readUptimeSeconds(fake.root));
  EXPECT_FALSE(readTotalMemory(fake.root));
}

TEST(LinuxPartitions, KeepsDiskDevicesOnce) {
  // The sysfs, proc, udev and tmpfs lines have no source under /dev/; loop0, zram0 and ram0 do,
  // but are not disks. The last line repeats "/", which must be listed once, and \040 is the octal
  // escape for a blank.
  const std::string mounts =
      "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
      "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
      "udev /dev devtmpfs rw,nosuid,relatime,size=8110376k,mode=755 0 0\n"
      "/dev/nvme0n1p2 / ext4 rw,relatime,errors=remount-ro 0 0\n"
      "tmpfs /run tmpfs rw,nosuid,nodev,noexec,relatime,size=1628468k,mode=755 0 0\n"
      "/dev/nvme0n1p1 /boot/efi vfat rw,relatime,fmask=0077,dmask=0077 0 0\n"
      "/dev/loop0 /snap/core22/1380 squashfs ro,nodev,relatime 0 0\n"
      "/dev/zram0 /var/cache zram rw 0 0\n"
      "/dev/ram0 /mnt/ram ext2 rw 0 0\n"
      "/dev/mapper/vg-home /home ext4 rw,relatime 0 0\n"
      "/dev/sdb1 /media/jane/My\\040Disk exfat rw,nosuid,nodev,relatime 0 0\n"
      "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n";
  EXPECT_THAT(physicalMountPoints(mounts),
              ElementsAre("/", "/boot/efi", "/home", "/media/jane/My Disk"));

  FakeRoot fake;
  // Without /proc/mounts the answer is an error, not an empty list.
  EXPECT_FALSE(readPartitions(fake.root));
  fake.Write("/proc/mounts", mounts);
  auto partitions = readPartitions(fake.root);
  ASSERT_TRUE(partitions);
  EXPECT_EQ(partitions->size(), 4u);
}

// The kernel prints addresses as hexadecimal numbers in the host's byte order, so on a
// little-endian machine 0100A8C0 is read backwards as C0 A8 00 01, which is 192.168.0.1. Flags
// 0003 combine RTF_UP (1) and RTF_GATEWAY (2); 0001 is a route that is up but has no gateway.
constexpr const char* kRouteTable =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT  \n"
    "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0  \n"
    "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0  \n"
    "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0  \n";

TEST(LinuxRoutes, ParsesTheKernelRouteTable) {
  auto routes = parseRouteTable(kRouteTable);
  ASSERT_TRUE(routes) << routes.error().Text();
  ASSERT_EQ(routes->size(), 3u);
  EXPECT_EQ((*routes)[0].Destination, (IpBytes{192, 168, 0, 0}));
  EXPECT_EQ((*routes)[0].Gateway, IpBytes{});  // no RTF_GATEWAY
  EXPECT_EQ((*routes)[1].Destination, (IpBytes{0, 0, 0, 0}));
  EXPECT_EQ((*routes)[1].Gateway, (IpBytes{192, 168, 0, 1}));
  // A default route through a tunnel may have no gateway; selectDefaultGateway passes over such a
  // route.
  EXPECT_EQ((*routes)[2].Gateway, IpBytes{});

  // A header alone is a valid table without routes, unlike an empty text, which is an error.
  auto headerOnly = parseRouteTable(
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
  ASSERT_TRUE(headerOnly);
  EXPECT_THAT(*headerOnly, IsEmpty());
}

TEST(LinuxRoutes, RejectsMalformedTables) {
  // In order: no text, no header, a line that stops before the flags, a digit that is not
  // hexadecimal, and an extra character after eight valid digits. The last would slip through a
  // parser that merely stops at the first bad character.
  for (const char* text : {
           "",
           "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
           "Iface\tDestination\tGateway\nwlan0\t00000000\t0100A8C0\n",
           "Iface\tDestination\tGateway\nwlan0\t0000000G\t0100A8C0\t0003\t0\t0\t600\t00000000\n",
           "Iface\tDestination\tGateway\nwlan0\t00000000\t0100A8C0x\t0003\t0\t0\t600\t00000000\n",
       }) {
    EXPECT_FALSE(parseRouteTable(text)) << text;
  }
  FakeRoot fake;
  EXPECT_FALSE(readRoutes(fake.root));
  fake.Write("/proc/net/route", kRouteTable);
  EXPECT_TRUE(readRoutes(fake.root));
}

TEST(LinuxDns, TakesTheFirstNameserver) {
  FakeRoot fake;
  EXPECT_EQ(readDnsServer(fake.root), "");
  // The commented-out nameserver stands first in the file and must be ignored; of the two real
  // ones the earlier is returned.
  fake.Write("/etc/resolv.conf",
             "# Generated by NetworkManager\nsearch corp.example\n#nameserver 1.1.1.1\n"
             "nameserver 192.168.0.1\nnameserver 2001:db8::53\n");
  EXPECT_EQ(readDnsServer(fake.root), "192.168.0.1");
}

constexpr const char* kDhclientLeases =
    "lease {\n"
    "  interface \"eth0\";\n"
    "  fixed-address 192.168.0.40;\n"
    "  option subnet-mask 255.255.255.0;\n"
    "  option dhcp-server-identifier 192.168.0.1;\n"
    "  renew 4 2024/05/02 10:11:12;\n"
    "}\n"
    "lease {\n"
    "  interface \"wlan0\";\n"
    "  option dhcp-server-identifier 10.1.0.1;\n"
    "}\n"
    "lease {\n"
    "  interface \"eth0\";\n"
    "  option dhcp-server-identifier 192.168.0.2;\n"
    "}\n";

TEST(LinuxDhcp, ReadsLeaseTexts) {
  // The key must match whole: ADDRESS comes earlier and holds the client's own address.
  EXPECT_EQ(dhcpServerFromLease("# This is private data. Do not parse.\nADDRESS=192.168.0.40\n"
                                "SERVER_ADDRESS=192.168.0.254\nROUTER=192.168.0.1\n",
                                "eth0"),
            "192.168.0.254");
  EXPECT_EQ(dhcpServerFromLease(kDhclientLeases, "eth0"), "192.168.0.2");
  EXPECT_EQ(dhcpServerFromLease(kDhclientLeases, "wlan0"), "10.1.0.1");
  EXPECT_EQ(dhcpServerFromLease(kDhclientLeases, "eth1"), "");
  // This lease names no interface and therefore counts for whichever one is asked about.
  EXPECT_EQ(dhcpServerFromLease("lease {\n  option dhcp-server-identifier 10.9.9.9;\n}\n", "x"),
            "10.9.9.9");
  EXPECT_EQ(dhcpServerFromLease("", "eth0"), "");
}

// Adds lease files from the lowest to the highest precedence, each with a different server for
// eth0, so the address returned shows which file was read.
TEST(LinuxDhcp, LooksUpTheNetworkManagersLeaseFiles) {
  FakeRoot fake;
  EXPECT_EQ(readDhcpServer(fake.root, "eth1", 3), "");

  fake.Write("/var/lib/dhcp/dhclient.leases", kDhclientLeases);
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 2), "192.168.0.2");

  fake.Write("/var/lib/dhcp/dhclient.eth0.leases",
             "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 192.168.0.3;\n}\n");
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 2), "192.168.0.3");

  // NetworkManager: only the file of this interface, not of one whose name extends it.
  fake.Write("/var/lib/NetworkManager/internal-5b2f-eth00.lease", "SERVER_ADDRESS=10.0.0.99\n");
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 2), "192.168.0.3");
  std::string older = fake.folder.Write("var/lib/NetworkManager/internal-1111-eth0.lease",
                                        "SERVER_ADDRESS=10.0.0.1\n");
  // This lease is in dhclient's format although it lies in NetworkManager's folder; both formats
  // must be readable there.
  std::string newer = fake.folder.Write("var/lib/NetworkManager/dhclient-2222-eth0.lease",
                                        "lease {\n  interface \"eth0\";\n"
                                        "  option dhcp-server-identifier 10.0.0.2;\n}\n");
  auto now = std::filesystem::file_time_type::clock::now();
  // Two files written in quick succession could carry the same time, so their times are set an
  // hour apart.
  std::filesystem::last_write_time(older, now - std::chrono::hours(2));
  std::filesystem::last_write_time(newer, now - std::chrono::hours(1));
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 2), "10.0.0.2");

  fake.Write("/run/systemd/netif/leases/2", "SERVER_ADDRESS=10.0.0.7\n");
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 2), "10.0.0.7");
  // Index 0 has no systemd lease file, so the search falls through to NetworkManager's newest
  // lease.
  EXPECT_EQ(readDhcpServer(fake.root, "eth0", 0), "10.0.0.2");
}

// The Linux facts over a root of sample files: the DMI vendor is the manufacturer.
TEST(LinuxFacts, ReportShowsTheFilesBelowTheRoot) {
  FakeRoot fake;
  fake.Write("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  fake.Write("/sys/class/dmi/id/sys_vendor", "Dell Inc.\n");
  fake.Write("/sys/class/dmi/id/product_name", "Latitude 7440\n");
  fake.Write("/proc/cpuinfo", "model name\t: 13th Gen Intel(R) Core(TM) i7-1365U\n");
  // 3660 whole seconds are 1 hour and 1 minute, the uptime expected below.
  fake.Write("/proc/uptime", "3660.5 100.0\n");
  // 33554432 kB divided by 1024 * 1024 gives the 32 GB expected below.
  fake.Write("/proc/meminfo", "MemTotal:       33554432 kB\n");
  fake.Write("/proc/mounts", "/dev/nvme0n1p2 / ext4 rw 0 0\n");
  fake.Write("/proc/net/route", kRouteTable);
  testing::TestLog log;

  auto facts = newLinuxSystemFacts(fake.root);
  std::vector<config::KeyValue> rows = BuildSystemInfo(*facts, log.log);

  auto value = [&](const std::string& key) {
    for (const auto& row : rows)
      if (row.Key == key) return row.Value;
    return std::string("<none>");
  };
  EXPECT_EQ(value("Manufacturer"), "Dell Inc.");
  EXPECT_EQ(value("Model"), "Latitude 7440");
  EXPECT_EQ(value("Processor:"), "13th Gen Intel(R) Core(TM) i7-1365U");
  EXPECT_EQ(value("Uptime:"), "0 days, 1 hours, 1 minutes");
  EXPECT_EQ(value("Physical Memory (in GB):"), "32");
  // Only the start is compared, because the machine type that follows comes from the computer
  // running the test.
  EXPECT_TRUE(value("Operating System:").starts_with("Debian GNU/Linux 12 (bookworm) "));
  // The root "/" is the scratch folder, whose file system is surely larger than 1 MiB.
  EXPECT_TRUE(value("DiskVolumes:").starts_with("/ (Total=")) << value("DiskVolumes:");
  // Building the report must log nothing, although this root has no resolv.conf and no lease
  // files.
  EXPECT_THAT(log.writer->Entries(), IsEmpty());
}

}  // namespace
}  // namespace tellora::tray::sysinfo::linuxfiles
