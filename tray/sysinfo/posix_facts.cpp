/*
 * Reads the host name, the login name, file system usage and the network interfaces, and hands
 * failures back as errors. For the interfaces it walks the list from getifaddrs, which has a
 * separate entry for each address, and merges entries of the same name into one NetworkInterface.
 * Nothing is kept between calls.
 */
#include "tray/sysinfo/posix_facts.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/system/user.h"

namespace tellora::tray::sysinfo {

namespace {

std::string systemText(const std::string& call) { return call + ": " + std::strerror(errno); }

// The address bytes of an IPv4 or IPv6 socket address; none for other families.
std::optional<IpBytes> addressBytes(const sockaddr& address) {
  if (address.sa_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&in.sin_addr);
    return IpBytes(bytes, bytes + 4);
  }
  if (address.sa_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&in6.sin6_addr);
    return IpBytes(bytes, bytes + 16);
  }
  return std::nullopt;
}

// The reference points into the vector and is valid only until the next interface is added.
NetworkInterface& interfaceNamed(std::vector<NetworkInterface>& interfaces,
                                 const std::string& name) {
  auto found = std::find_if(interfaces.begin(), interfaces.end(),
                            [&](const NetworkInterface& i) { return i.Name == name; });
  if (found != interfaces.end()) return *found;
  interfaces.emplace_back().Name = name;
  return interfaces.back();
}

void addEntry(NetworkInterface& networkInterface, const ifaddrs& entry) {
  // An entry without an address adds nothing, but its interface is already in the list by then.
  if (entry.ifa_addr == nullptr) return;
  if (auto ip = addressBytes(*entry.ifa_addr)) {
    networkInterface.Addresses.push_back(
        {*ip, maskBytes(entry.ifa_netmask, entry.ifa_addr->sa_family)});
    return;
  }
  std::vector<std::uint8_t> hardware = linkAddress(*entry.ifa_addr);
  if (!hardware.empty()) networkInterface.HardwareAddress = std::move(hardware);
}

}  // namespace

Result<std::string> hostName() {
  char name[256] = {};  // room for the longest host name POSIX allows
  // The last byte is held back from gethostname, so the text ends in a zero even if the call fills
  // the rest.
  if (::gethostname(name, sizeof name - 1) != 0) return Fail(systemText("gethostname"));
  return std::string(name);
}

Result<std::string> loginName() {
  auto user = sys::CurrentUser();
  if (!user) return Fail(user.error());
  return user->Name;
}

Result<FileSystemUsage> fileSystemUsage(const std::string& path) {
  struct statvfs stat {};
  if (::statvfs(path.c_str(), &stat) != 0) return Fail(systemText("statvfs " + path));
  // Block counts are widened first: 2097152 blocks of 4096 bytes are 8 GiB, too much for 32 bits.
  // f_bavail leaves out the blocks reserved for root.
  return FileSystemUsage{.Total = std::uint64_t{stat.f_blocks} * stat.f_frsize,
                         .Free = std::uint64_t{stat.f_bavail} * stat.f_frsize};
}

Result<std::vector<NetworkInterface>> readInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return Fail(systemText("getifaddrs"));
  // The owner frees the list on every way out. What the result keeps has been copied from it by
  // then.
  std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
  std::vector<NetworkInterface> interfaces;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr) continue;
    addEntry(interfaceNamed(interfaces, entry->ifa_name), *entry);
  }
  return interfaces;
}

}  // namespace tellora::tray::sysinfo
