// The facts that macOS and Linux read the same way: host and user names, file system usage
// and the network interfaces (getifaddrs). The socket address layouts that differ between
// the two live in sockaddr_linux.cpp and sockaddr_mac.cpp.
// Thread-safety: any thread may call these.
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {

Result<std::string> hostName();
Result<std::string> loginName();
Result<FileSystemUsage> fileSystemUsage(const std::string& path);

// Every interface getifaddrs names, in the order it first names them, with the addresses it
// lists for each in its order.
Result<std::vector<NetworkInterface>> readInterfaces();

// The hardware address in a link-layer socket address; empty for any other family (and,
// on Linux, for an address of zeros such as the loopback's).
std::vector<std::uint8_t> linkAddress(const sockaddr& address);

// The bytes of a netmask for an address of `family` (AF_INET or AF_INET6); none without one.
std::optional<IpBytes> maskBytes(const sockaddr* mask, int family);

}  // namespace tellora::tray::sysinfo
