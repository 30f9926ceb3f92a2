/*
 * Answers each SystemFacts question on Linux by handing it to a reader function. Facts read from
 * files go through root_, so another root redirects them all together; host name, login name,
 * interfaces and interface indexes come from the running system. Nothing is kept between calls, so
 * Processor doesn't depend on an earlier ComputerInfo here.
 */
#include <net/if.h>
#include <sys/utsname.h>

#include "tray/sysinfo/files_linux.h"
#include "tray/sysinfo/posix_facts.h"

namespace tellora::tray::sysinfo {

namespace linuxfiles {

namespace {

std::string machineType() {
  utsname names{};
  // An empty machine type is simply left out of the OS version text.
  return ::uname(&names) == 0 ? std::string(names.machine) : std::string();
}

class LinuxSystemFacts : public SystemFacts {
 public:
  explicit LinuxSystemFacts(sys::SystemRoot root) : root_(std::move(root)) {}

  Result<std::string> HostName() override { return hostName(); }
  Result<std::string> LoginName() override { return loginName(); }
  std::string OSVersion() override { return readOSVersion(root_, machineType()); }
  ComputerSystem ComputerInfo() override { return readComputerSystem(root_); }
  std::string Processor() override { return readProcessor(root_); }
  Result<std::uint64_t> UptimeSeconds() override { return readUptimeSeconds(root_); }
  Result<std::uint64_t> TotalMemoryBytes() override { return readTotalMemory(root_); }
  Result<std::vector<std::string>> Partitions() override { return readPartitions(root_); }
  Result<FileSystemUsage> Usage(const std::string& mountPoint) override {
    // Mount points are listed as seen from inside the root, so the root is put in front before
    // asking for usage.
    return fileSystemUsage(root_.Join(mountPoint).string());
  }
  Result<std::vector<NetworkInterface>> Interfaces() override { return readInterfaces(); }
  Result<std::vector<Route>> Routes() override { return readRoutes(root_); }
  DnsDhcpServers DnsDhcpServerInfo(const std::string& interfaceName) override {
    // The DNS lookup takes no interface, so every interface gets the same answer. if_nametoindex
    // gives 0 for an unknown name.
    return {readDnsServer(root_),
            readDhcpServer(root_, interfaceName, ::if_nametoindex(interfaceName.c_str()))};
  }

 private:
  sys::SystemRoot root_;
};

}  // namespace

std::unique_ptr<SystemFacts> newLinuxSystemFacts(const sys::SystemRoot& root) {
  return std::make_unique<LinuxSystemFacts>(root);
}

}  // namespace linuxfiles

std::unique_ptr<SystemFacts> NewSystemFacts() { return linuxfiles::newLinuxSystemFacts({}); }

}  // namespace tellora::tray::sysinfo
