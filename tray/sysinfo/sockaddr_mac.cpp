#include <net/if_dl.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstddef>

#include "tray/sysinfo/posix_facts.h"

namespace tellora::tray::sysinfo {

namespace {

// The `size` address bytes that start at `offset` in `mask`. The kernel shortens netmask
// socket addresses to their last non-zero byte (and may leave their family unset), so the
// bytes past sa_len are zeros.
IpBytes maskTail(const sockaddr& mask, std::size_t offset, std::size_t size) {
  IpBytes bytes(size, 0);
  if (mask.sa_len > offset) {
    std::size_t present = std::min<std::size_t>(mask.sa_len - offset, size);
    const auto* start = reinterpret_cast<const std::uint8_t*>(&mask) + offset;
    std::copy_n(start, present, bytes.begin());
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> linkAddress(const sockaddr& address) {
  if (address.sa_family != AF_LINK) return {};
  const auto& link = reinterpret_cast<const sockaddr_dl&>(address);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(LLADDR(&link));
  return std::vector<std::uint8_t>(bytes, bytes + link.sdl_alen);
}

std::optional<IpBytes> maskBytes(const sockaddr* mask, int family) {
  if (mask == nullptr) return std::nullopt;
  if (family == AF_INET) return maskTail(*mask, offsetof(sockaddr_in, sin_addr), 4);
  if (family == AF_INET6) return maskTail(*mask, offsetof(sockaddr_in6, sin6_addr), 16);
  return std::nullopt;
}

}  // namespace tellora::tray::sysinfo
