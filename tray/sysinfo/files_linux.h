// The Linux facts that come from files: /etc/os-release, /sys/class/dmi/id, /proc and the
// network managers' DHCP lease files. Every path is taken below a SystemRoot so tests can
// point them at a folder of sample files. The parsers of the file contents are pure.
// Thread-safety: any thread may call these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/system/command.h"
#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo::linuxfiles {

// The Linux facts with every file below `root` (NewSystemFacts uses "/"). The host name,
// user, machine type, file system usage and interfaces come from system calls; Usage looks
// at the mount point below `root`. The manufacturer is the DMI vendor.
std::unique_ptr<SystemFacts> newLinuxSystemFacts(const sys::SystemRoot& root);

// The whole file; an error when it cannot be read.
Result<std::string> readText(const std::filesystem::path& path);

// PRETTY_NAME of an os-release text, or NAME and VERSION, then `machine`, joined by blanks
// (empty parts left out).
std::string osVersionFromRelease(const std::string& osRelease, const std::string& machine);
// From /etc/os-release, or /usr/lib/os-release when that is missing.
std::string readOSVersion(const sys::SystemRoot& root, const std::string& machine);

// The model from the DMI product name and version: the version is added in parentheses
// only when it is a name (holds a letter, is no placeholder such as "To be filled by
// O.E.M." and is not already part of the product name), as some vendors keep the
// marketing name there and the order code in the product name.
std::string dmiModel(const std::string& productName, const std::string& productVersion);
// Manufacturer from the DMI "sys_vendor", Model from dmiModel of "product_name" and
// "product_version"; a value that is unreadable or a placeholder is left empty.
ComputerSystem readComputerSystem(const sys::SystemRoot& root);

// The first "model name" of /proc/cpuinfo; empty when there is none.
std::string readProcessor(const sys::SystemRoot& root);

// Whole seconds since boot, from /proc/uptime.
Result<std::uint64_t> readUptimeSeconds(const sys::SystemRoot& root);

// "MemTotal" of /proc/meminfo, in bytes.
Result<std::uint64_t> readTotalMemory(const sys::SystemRoot& root);

// The mount points of a /proc/mounts text that belong to disk partitions: mounts of a
// device file under /dev/ other than a loop or RAM disk (/dev/loop*, /dev/ram*,
// /dev/zram*), each mount point once, in the file's order. Octal escapes are decoded.
std::vector<std::string> physicalMountPoints(const std::string& mounts);
Result<std::vector<std::string>> readPartitions(const sys::SystemRoot& root);

// The IPv4 routes of a /proc/net/route text; a route has a Gateway only when its flags
// have RTF_GATEWAY. A missing header or a malformed line is an error.
Result<std::vector<Route>> parseRouteTable(const std::string& text);
Result<std::vector<Route>> readRoutes(const sys::SystemRoot& root);

// The first "nameserver" of /etc/resolv.conf; empty when there is none.
std::string readDnsServer(const sys::SystemRoot& root);

// The DHCP server a lease text names: "SERVER_ADDRESS=" (systemd-networkd and the
// NetworkManager internal client), else the "option dhcp-server-identifier" of the last
// dhclient lease for `interfaceName` (a lease that names no interface counts as its).
std::string dhcpServerFromLease(const std::string& lease, const std::string& interfaceName);

// The DHCP server of the interface's current lease, looked up in this order:
// /run/systemd/netif/leases/<interfaceIndex>, the newest
// /var/lib/NetworkManager/*-<interfaceName>.lease, /var/lib/dhcp/dhclient.<interfaceName>.leases
// and /var/lib/dhcp/dhclient.leases. Empty when none of them names one.
std::string readDhcpServer(const sys::SystemRoot& root, const std::string& interfaceName,
                           unsigned interfaceIndex);

}  // namespace tellora::tray::sysinfo::linuxfiles
