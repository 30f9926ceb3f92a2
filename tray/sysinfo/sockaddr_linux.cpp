/*
 * Takes raw address bytes out of Linux socket addresses: the hardware address of an AF_PACKET one
 * and the netmask of an IPv4 or IPv6 one. Other families give an empty result.
 */
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <algorithm>

#include "tray/sysinfo/posix_facts.h"

namespace tellora::tray::sysinfo {

std::vector<std::uint8_t> linkAddress(const sockaddr& address) {
  if (address.sa_family != AF_PACKET) return {};
  const auto& link = reinterpret_cast<const sockaddr_ll&>(address);
  // sll_halen may state more than the 8 bytes sll_addr holds; the limit keeps the copy inside the
  // array.
  std::size_t length = std::min<std::size_t>(link.sll_halen, sizeof link.sll_addr);
  std::vector<std::uint8_t> bytes(link.sll_addr, link.sll_addr + length);
  // Interfaces without hardware (loopback, tunnels) report zeros; they have no address.
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return {};
  return bytes;
}

// The layout is chosen by `family`, not by the mask's own sa_family, so both must agree.
std::optional<IpBytes> maskBytes(const sockaddr* mask, int family) {
  if (mask == nullptr) return std::nullopt;
  if (family == AF_INET) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(
        &reinterpret_cast<const sockaddr_in*>(mask)->sin_addr);
    return IpBytes(bytes, bytes + 4);
  }
  if (family == AF_INET6) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(
        &reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr);
    return IpBytes(bytes, bytes + 16);
  }
  return std::nullopt;
}

}  // namespace tellora::tray::sysinfo
