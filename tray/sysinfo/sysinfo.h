// The tray's system information report: the rows the "System information" window lists.
//
// BuildSystemInfo turns the facts of one SystemFacts into headings ("##Device", "##System",
// "##Network"), labelled values and a blank row after each network interface. It never
// fails: a fact that cannot be read leaves its row out or empty, and only the uptime, the
// memory and the routing table are worth an error log line.
//
// SystemFacts is the seam to the operating system; NewSystemFacts gives the one of the
// platform the tray is built for (macOS: system calls and the standard command-line tools;
// Linux: /proc, /sys, /etc and the network managers' lease files).
// Thread-safety: a SystemFacts keeps the last hardware profile between ComputerInfo and
// Processor, so one instance serves one report at a time; BuildSystemInfo keeps no state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/config/configuration.h"

namespace tellora::tray::sysinfo {

// An IP address or mask in network byte order: 4 bytes for IPv4, 16 for IPv6.
using IpBytes = std::vector<std::uint8_t>;

struct ComputerSystem {
  std::string Model;
  std::string Manufacturer;
};

struct FileSystemUsage {
  std::uint64_t Total = 0;  // bytes
  std::uint64_t Free = 0;   // bytes available to ordinary users
};

struct InterfaceAddress {
  IpBytes Ip;
  std::optional<IpBytes> Mask;  // none: the report uses the address class's default mask
};

struct NetworkInterface {
  std::string Name;
  std::vector<std::uint8_t> HardwareAddress;  // empty when the interface has none
  std::vector<InterfaceAddress> Addresses;    // empty when they cannot be read
};

// One entry of the routing table. Gateway is empty for a route without a gateway address
// (one that leads straight to a link).
struct Route {
  IpBytes Destination;
  IpBytes Gateway;
};

// The DNS and DHCP servers the system names for one interface; empty when unknown.
struct DnsDhcpServers {
  std::string Dns;
  std::string Dhcp;
};

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;

  virtual Result<std::string> HostName() = 0;
  virtual Result<std::string> LoginName() = 0;  // of the user the tray runs as
  virtual std::string OSVersion() = 0;
  // Reads the hardware profile and keeps it for Processor; the report calls it first.
  virtual ComputerSystem ComputerInfo() = 0;
  virtual std::string Processor() = 0;
  virtual Result<std::uint64_t> UptimeSeconds() = 0;
  virtual Result<std::uint64_t> TotalMemoryBytes() = 0;
  virtual Result<std::vector<std::string>> Partitions() = 0;  // mount points of physical disks
  virtual Result<FileSystemUsage> Usage(const std::string& mountPoint) = 0;
  virtual Result<std::vector<NetworkInterface>> Interfaces() = 0;  // in the system's order
  virtual Result<std::vector<Route>> Routes() = 0;                 // a parse error fails
  virtual DnsDhcpServers DnsDhcpServerInfo(const std::string& interfaceName) = 0;
};

// The facts of the platform the tray is built for.
std::unique_ptr<SystemFacts> NewSystemFacts();

// The report's rows, in order. `log` may be null (nothing is logged then).
std::vector<config::KeyValue> BuildSystemInfo(SystemFacts& facts, const log::LogPtr& log);

// BuildSystemInfo over NewSystemFacts.
std::vector<config::KeyValue> BuildSystemInfo(const log::LogPtr& log);

}  // namespace tellora::tray::sysinfo
