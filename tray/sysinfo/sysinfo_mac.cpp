// The macOS facts: system calls for the numbers, the standard tools for the texts.
// getfsstat(2) asks for the first two ahead of <sys/mount.h>.
// clang-format off
#include <sys/param.h>
#include <sys/ucred.h>
#include <sys/mount.h>
// clang-format on
#include <sys/socket.h>
#include <sys/sysctl.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/system/command.h"
#include "tray/sysinfo/fields.h"
#include "tray/sysinfo/posix_facts.h"
#include "tray/sysinfo/route_dump.h"

namespace tellora::tray::sysinfo {

namespace {

std::string systemText(const std::string& call) { return call + ": " + std::strerror(errno); }

Result<std::uint64_t> secondsSinceBoot() {
  int names[2] = {CTL_KERN, KERN_BOOTTIME};
  timeval boot{};
  std::size_t size = sizeof boot;
  if (::sysctl(names, 2, &boot, &size, nullptr, 0) != 0) return Fail(systemText("kern.boottime"));
  std::time_t now = std::time(nullptr);
  if (boot.tv_sec <= 0 || now < boot.tv_sec) return Fail("kern.boottime: no usable boot time");
  return static_cast<std::uint64_t>(now - boot.tv_sec);
}

Result<std::uint64_t> physicalMemory() {
  std::uint64_t bytes = 0;
  std::size_t size = sizeof bytes;
  if (::sysctlbyname("hw.memsize", &bytes, &size, nullptr, 0) != 0)
    return Fail(systemText("hw.memsize"));
  return bytes;
}

// Mount points of file systems that live on a disk device.
Result<std::vector<std::string>> diskMountPoints() {
  int count = ::getfsstat(nullptr, 0, MNT_NOWAIT);
  if (count < 0) return Fail(systemText("getfsstat"));
  // Room for a few more, in case something is mounted between the two calls.
  std::vector<struct statfs> mounts(static_cast<std::size_t>(count) + 8);
  count = ::getfsstat(mounts.data(), static_cast<int>(mounts.size() * sizeof(struct statfs)),
                      MNT_NOWAIT);
  if (count < 0) return Fail(systemText("getfsstat"));
  std::vector<std::string> points;
  for (int i = 0; i < count; ++i) {
    if (std::strncmp(mounts[i].f_mntfromname, "/dev/", 5) == 0)
      points.emplace_back(mounts[i].f_mntonname);
  }
  return points;
}

Result<std::vector<Route>> routingTable() {
  int names[6] = {CTL_NET, PF_ROUTE, 0, 0, NET_RT_DUMP, 0};
  std::vector<std::uint8_t> dump;
  // The table may grow between sizing and reading; then size it again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::size_t size = 0;
    if (::sysctl(names, 6, nullptr, &size, nullptr, 0) != 0) return Fail(systemText("route dump"));
    dump.resize(size);
    if (::sysctl(names, 6, dump.data(), &size, nullptr, 0) == 0) {
      dump.resize(size);
      return parseRouteDump(dump);
    }
    if (errno != ENOMEM) return Fail(systemText("route dump"));
  }
  return Fail("route dump: the routing table keeps growing");
}

class MacSystemFacts : public SystemFacts {
 public:
  Result<std::string> HostName() override { return hostName(); }
  Result<std::string> LoginName() override { return loginName(); }

  std::string OSVersion() override {
    return "Mac OS " + run("sw_vers", {"-productVersion"}) + " " + run("uname", {"-m"});
  }

  ComputerSystem ComputerInfo() override {
    sPHardwareDataType_ = run("system_profiler", {"SPHardwareDataType"});
    return {.Model = getSPHardwareDataTypeField(sPHardwareDataType_, "Model Name:"),
            .Manufacturer = "Apple"};
  }

  std::string Processor() override {
    return getProcessor(sPHardwareDataType_, [this] {
      return run("sysctl", {"-n", "machdep.cpu.brand_string"});
    });
  }

  Result<std::uint64_t> UptimeSeconds() override { return secondsSinceBoot(); }
  Result<std::uint64_t> TotalMemoryBytes() override { return physicalMemory(); }
  Result<std::vector<std::string>> Partitions() override { return diskMountPoints(); }
  Result<FileSystemUsage> Usage(const std::string& mountPoint) override {
    return fileSystemUsage(mountPoint);
  }
  Result<std::vector<NetworkInterface>> Interfaces() override { return readInterfaces(); }
  Result<std::vector<Route>> Routes() override { return routingTable(); }

  DnsDhcpServers DnsDhcpServerInfo(const std::string& interfaceName) override {
    return parseDnsDhcpServerInfo(run("ipconfig", {"getpacket", interfaceName}));
  }

 private:
  // The tool's output; empty when it cannot be run or fails.
  std::string run(const std::string& command, const std::vector<std::string>& args) const {
    return sys::execCommand(runner_, command, args).value_or("");
  }

  sys::CommandRunner runner_;
  std::string sPHardwareDataType_;  // the last hardware profile, for Processor
};

}  // namespace

std::unique_ptr<SystemFacts> NewSystemFacts() { return std::make_unique<MacSystemFacts>(); }

}  // namespace tellora::tray::sysinfo
