#include "tray/sysinfo/route_dump.h"

#include <algorithm>
#include <cstring>

namespace tellora::tray::sysinfo {

namespace {

// From macOS <net/route.h> and <sys/socket.h>.
constexpr std::size_t kHeaderSize = 92;  // sizeof(struct rt_msghdr)
constexpr std::size_t kVersionAt = 2;    // rtm_version
constexpr std::size_t kAddrsAt = 12;     // rtm_addrs
constexpr std::uint8_t kRouteVersion = 5;
constexpr int kAddressSlots = 8;  // RTAX_MAX
constexpr int kDestinationSlot = 0;
constexpr int kGatewaySlot = 1;
constexpr std::uint8_t kFamilyInet = 2;
constexpr std::uint8_t kFamilyInet6 = 30;
constexpr std::size_t kInetAddressAt = 4;   // sin_addr in sockaddr_in
constexpr std::size_t kInet6AddressAt = 8;  // sin6_addr in sockaddr_in6
constexpr std::size_t kAlignment = 4;       // socket addresses are padded to 4 bytes

template <class T>
T readNative(std::span<const std::uint8_t> bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The room a socket address of `length` takes; an empty one still takes one alignment unit.
std::size_t paddedLength(std::size_t length) {
  return length == 0 ? kAlignment : (length + kAlignment - 1) / kAlignment * kAlignment;
}

// The IP bytes of an IPv4 or IPv6 socket address; empty for other families.
IpBytes inetBytes(std::span<const std::uint8_t> address) {
  if (address.size() < 2) return {};
  std::size_t length = std::min<std::size_t>(address[0], address.size());
  auto take = [&](std::size_t at, std::size_t size) {
    if (length < at + size) return IpBytes{};
    return IpBytes(address.begin() + at, address.begin() + at + size);
  };
  if (address[1] == kFamilyInet) return take(kInetAddressAt, 4);
  if (address[1] == kFamilyInet6) return take(kInet6AddressAt, 16);
  return {};
}

Result<Route> parseRouteMessage(std::span<const std::uint8_t> message) {
  if (message.size() < kHeaderSize) return Fail("route: message too short");
  const auto slots = readNative<std::int32_t>(message, kAddrsAt);
  std::span<const std::uint8_t> rest = message.subspan(kHeaderSize);
  Route route;
  for (int slot = 0; slot < kAddressSlots && !rest.empty(); ++slot) {
    if ((slots & (1 << slot)) == 0) continue;
    // The last address may end the message without its padding.
    if (rest.size() < rest[0]) return Fail("route: message too short");
    std::span<const std::uint8_t> address =
        rest.first(std::min(paddedLength(rest[0]), rest.size()));
    if (slot == kDestinationSlot) route.Destination = inetBytes(address);
    if (slot == kGatewaySlot) route.Gateway = inetBytes(address);
    rest = rest.subspan(address.size());
  }
  return route;
}

}  // namespace

Result<std::vector<Route>> parseRouteDump(std::span<const std::uint8_t> dump) {
  std::vector<Route> routes;
  while (!dump.empty()) {
    if (dump.size() < 4) return Fail("route: message too short");
    std::size_t length = readNative<std::uint16_t>(dump, 0);
    if (length < 4 || length > dump.size()) return Fail("route: invalid message");
    std::span<const std::uint8_t> message = dump.first(length);
    dump = dump.subspan(length);
    if (message[kVersionAt] != kRouteVersion) continue;
    auto route = parseRouteMessage(message);
    if (!route) return Fail(route.error());
    routes.push_back(std::move(*route));
  }
  return routes;
}

}  // namespace tellora::tray::sysinfo
