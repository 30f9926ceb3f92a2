/*
 * Turns the text of Linux network files into routes, a DNS server address and a DHCP server
 * address. The read functions fetch a file below the given SystemRoot and pass its text on, so the
 * parsing itself works on plain strings. A line callback returns true to stop the walk and false
 * to go on. An unreadable or malformed route table comes back as an error, while a DNS or DHCP
 * lookup that finds nothing gives an empty string.
 */
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/format/format.h"
#include "tray/sysinfo/files_linux.h"
#include "tray/sysinfo/text.h"

namespace tellora::tray::sysinfo::linuxfiles {

namespace {

constexpr unsigned kRouteHasGateway = 0x0002;  // RTF_GATEWAY

// A /proc/net/route column of eight hex digits.
std::optional<std::uint32_t> hexWord(std::string_view field) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
  // The whole field must be consumed, so trailing junk such as 00FFzz is rejected, and so is an
  // empty field, for which from_chars reports an error.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// The kernel prints each address as the number its network-order bytes make in host
// order, so copying the number's bytes gives the address bytes back.
IpBytes addressOf(std::uint32_t word) {
  IpBytes bytes(4);
  std::memcpy(bytes.data(), &word, 4);
  return bytes;
}

// The value of "SERVER_ADDRESS=" in a key=value lease; none when it has no such line.
std::optional<std::string> serverAddress(const std::string& lease) {
  std::optional<std::string> value;
  forEachLine(lease, [&](std::string_view line) {
    line = trimmed(line);
    if (!line.starts_with("SERVER_ADDRESS=")) return false;
    value = std::string(line.substr(std::strlen("SERVER_ADDRESS=")));
    return true;
  });
  return value;
}

// A dhclient statement's argument: `interface "eth0";` gives eth0.
std::string statementArgument(std::string_view field) {
  // The semicolon goes first, because it hides the closing quote from the next check.
  if (field.ends_with(';')) field.remove_suffix(1);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = field.substr(1, field.size() - 2);
  return std::string(field);
}

// Walks the lease blocks in file order and keeps the server of the last one that fits, because
// dhclient appends newer leases at the end. A block that names no interface fits any interface.
// The server is taken over only at the closing brace, so the interface line and the server line
// may come in either order.
std::string dhclientServer(const std::string& leases, const std::string& interfaceName) {
  std::string server, leaseInterface, leaseServer;
  forEachLine(leases, [&](std::string_view line) {
    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() >= 2 && fields[0] == "lease" && fields[1] == "{") {
      leaseInterface.clear();
      leaseServer.clear();
    } else if (fields.size() == 2 && fields[0] == "interface") {
      leaseInterface = statementArgument(fields[1]);
    } else if (fields.size() == 3 && fields[0] == "option" &&
               fields[1] == "dhcp-server-identifier") {
      leaseServer = statementArgument(fields[2]);
    } else if (fields.size() == 1 && fields[0] == "}") {
      if (!leaseServer.empty() && (leaseInterface.empty() || leaseInterface == interfaceName))
        server = leaseServer;
    }
    return false;
  });
  return server;
}

// The most recently written NetworkManager lease of the interface.
std::optional<std::filesystem::path> networkManagerLease(const sys::SystemRoot& root,
                                                         const std::string& interfaceName) {
  // The leading dash keeps eth0 from also matching the lease of veth0.
  const std::string suffix = "-" + interfaceName + ".lease";
  std::optional<std::filesystem::path> newest;
  std::filesystem::file_time_type newestTime;
  // With an error code a missing directory gives an empty loop instead of an exception.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(root.Join("/var/lib/NetworkManager"), error)) {
    if (!entry.path().filename().string().ends_with(suffix)) continue;
    auto written = entry.last_write_time(error);
    if (error) continue;
    if (!newest || written > newestTime) {
      newest = entry.path();
      newestTime = written;
    }
  }
  return newest;
}

std::string leaseServer(const std::filesystem::path& path, const std::string& interfaceName) {
  return dhcpServerFromLease(readText(path).value_or(""), interfaceName);
}

}  // namespace

Result<std::vector<Route>> parseRouteTable(const std::string& text) {
  std::vector<Route> routes;
  std::optional<Error> failure;
  int number = 0;
  forEachLine(text, [&](std::string_view line) {
    ++number;
    std::vector<std::string_view> fields = splitFields(line);
    if (number == 1) {
      if (fields.empty() || fields[0] != "Iface") failure = Error("route table: no header line");
      return failure.has_value();
    }
    if (fields.empty()) return false;
    std::optional<std::uint32_t> destination, gateway, flags;
    // Eight columns reach through Mask. A shorter line leaves all three values unset and so fails
    // the same check as bad hex.
    if (fields.size() >= 8) {
      destination = hexWord(fields[1]);
      gateway = hexWord(fields[2]);
      flags = hexWord(fields[3]);
    }
    if (!destination || !gateway || !flags) {
      failure = Error(fmt::Sprintf("route table: malformed line %d: %q", number, line));
      return true;
    }
    // Without the gateway flag the destination is reached directly over the link, so the route
    // gets an empty gateway rather than 0.0.0.0.
    routes.push_back(
        {addressOf(*destination), (*flags & kRouteHasGateway) ? addressOf(*gateway) : IpBytes{}});
    return false;
  });
  if (failure) return Fail(*failure);
  return routes;
}

Result<std::vector<Route>> readRoutes(const sys::SystemRoot& root) {
  auto text = readText(root.Join("/proc/net/route"));
  if (!text) return Fail(text.error());
  return parseRouteTable(*text);
}

std::string readDnsServer(const sys::SystemRoot& root) {
  std::string server;
  forEachLine(readText(root.Join("/etc/resolv.conf")).value_or(""), [&](std::string_view line) {
    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 2 || fields[0] != "nameserver") return false;
    server = std::string(fields[1]);
    return true;
  });
  return server;
}

std::string dhcpServerFromLease(const std::string& lease, const std::string& interfaceName) {
  if (auto server = serverAddress(lease)) return *server;
  return dhclientServer(lease, interfaceName);
}

std::string readDhcpServer(const sys::SystemRoot& root, const std::string& interfaceName,
                           unsigned interfaceIndex) {
  // The sources are tried from systemd-networkd through NetworkManager to dhclient's per-interface
  // and shared files, and the first non-empty answer ends the search.
  std::string server;
  // Kernel interface indexes start at 1, so 0 names no lease file.
  if (interfaceIndex > 0)
    server = leaseServer(root.Join("/run/systemd/netif/leases/" + std::to_string(interfaceIndex)),
                         interfaceName);
  if (server.empty()) {
    if (auto lease = networkManagerLease(root, interfaceName))
      server = leaseServer(*lease, interfaceName);
  }
  if (server.empty())
    server = leaseServer(root.Join("/var/lib/dhcp/dhclient." + interfaceName + ".leases"),
                         interfaceName);
  if (server.empty())
    server = leaseServer(root.Join("/var/lib/dhcp/dhclient.leases"), interfaceName);
  return server;
}

}  // namespace tellora::tray::sysinfo::linuxfiles
