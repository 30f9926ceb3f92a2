// Texts and tests of IP addresses, masks and routes for the network rows of the report.
// Thread-safety: pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {

using Ipv4 = std::array<std::uint8_t, 4>;

// The address of a default route's destination.
inline constexpr Ipv4 defaultRoute = {0, 0, 0, 0};

// The standard text form: dotted decimal for IPv4 (also when written as an IPv4-mapped
// IPv6 address), RFC 5952 for IPv6; empty for a byte count that is neither.
std::string ipText(const IpBytes& ip);

// The bytes as two lower-case hex digits each, joined by ":".
std::string hardwareAddressText(const std::vector<std::uint8_t>& bytes);

// The first four bytes as "%d.%d.%d.%d"; missing bytes print as 0.
std::string netmaskText(const IpBytes& mask);

// The mask of the IPv4 address's class (A, B or C); empty for any other address.
IpBytes defaultMask(const IpBytes& ip);

// Whether an "IP:" text names an IPv4 address: it has fewer than two ":".
bool isIpv4Text(const std::string& ipText);

// False without a gateway; else whether the IPv4 network of `ip` and `mask` contains it.
bool ipBelongsToNet(const IpBytes& ip, const IpBytes& mask, const std::optional<Ipv4>& gateway);

// The gateway of the first route to defaultRoute whose gateway is an IPv4 address.
std::optional<Ipv4> selectDefaultGateway(const std::vector<Route>& routes);

}  // namespace tellora::tray::sysinfo
