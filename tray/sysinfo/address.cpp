/*
 * Turns raw address bytes into report texts and compares addresses with masks and routes. IPv4
 * input may arrive as 4 bytes or IPv4-mapped in 16, and asIpv4 reduces both to one form that the
 * text, class and network functions build on. For those functions, input of any other size gives
 * an empty result or false, not an error.
 */
#include "tray/sysinfo/address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "common/format/format.h"

namespace tellora::tray::sysinfo {

namespace {

constexpr std::uint8_t kV4MappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

// The four IPv4 bytes of a 4-byte address or of an IPv4-mapped IPv6 address.
std::optional<Ipv4> asIpv4(const IpBytes& ip) {
  if (ip.size() == 4) return Ipv4{ip[0], ip[1], ip[2], ip[3]};
  if (ip.size() == 16 && std::equal(ip.begin(), ip.begin() + 12, kV4MappedPrefix))
    return Ipv4{ip[12], ip[13], ip[14], ip[15]};
  return std::nullopt;
}

std::string ipv4Text(const Ipv4& ip) {
  return fmt::Sprintf("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

}  // namespace

std::string ipText(const IpBytes& ip) {
  if (auto v4 = asIpv4(ip)) return ipv4Text(*v4);
  if (ip.size() != 16) return "";
  in6_addr address{};
  std::memcpy(&address, ip.data(), ip.size());
  char text[INET6_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET6, &address, text, sizeof text) == nullptr) return "";
  return text;
}

std::string hardwareAddressText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (!text.empty()) text += ':';
    text += fmt::Sprintf("%02x", byte);
  }
  return text;
}

std::string netmaskText(const IpBytes& mask) {
  Ipv4 first{};
  // Copies at most four bytes, so a short mask keeps the zeros of the initializer: {255} gives
  // 255.0.0.0.
  std::copy_n(mask.begin(), std::min<std::size_t>(mask.size(), 4), first.begin());
  return ipv4Text(first);
}

IpBytes defaultMask(const IpBytes& ip) {
  auto v4 = asIpv4(ip);
  if (!v4) return {};
  if ((*v4)[0] < 0x80) return {0xff, 0, 0, 0};
  if ((*v4)[0] < 0xc0) return {0xff, 0xff, 0, 0};
  if ((*v4)[0] < 0xe0) return {0xff, 0xff, 0xff, 0};
  return {};
}

bool isIpv4Text(const std::string& ipText) {
  return std::count(ipText.begin(), ipText.end(), ':') < 2;
}

bool ipBelongsToNet(const IpBytes& ip, const IpBytes& mask, const std::optional<Ipv4>& gateway) {
  auto v4 = asIpv4(ip);
  if (!gateway || !v4 || mask.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (((*v4)[i] & mask[i]) != ((*gateway)[i] & mask[i])) return false;
  }
  return true;
}

std::optional<Ipv4> selectDefaultGateway(const std::vector<Route>& routes) {
  for (const Route& route : routes) {
    if (route.Destination.size() != 4 || asIpv4(route.Destination) != defaultRoute) continue;
    if (route.Gateway.size() == 4) return asIpv4(route.Gateway);
  }
  return std::nullopt;
}

}  // namespace tellora::tray::sysinfo
