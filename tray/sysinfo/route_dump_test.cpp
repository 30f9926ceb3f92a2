/*
 * Builds routing table dumps byte by byte and checks what parseRouteDump makes of them. Small
 * builders return padded socket addresses, Message puts a 92-byte header before them, and Join
 * strings messages into one dump. The tests cover mixed address families, an empty dump and dumps
 * that must be refused. No system call is involved, so the results don't depend on the host's own
 * routes.
 */
#include "tray/sysinfo/route_dump.h"

#include <gtest/gtest.h>

namespace tellora::tray::sysinfo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Socket addresses as the macOS kernel writes them into route messages.
Bytes Inet(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  Bytes sa(16, 0);
  sa[0] = 16;
  sa[1] = 2;  // AF_INET
  sa[4] = a, sa[5] = b, sa[6] = c, sa[7] = d;
  return sa;
}

// The copy starts at byte 8 of a 28-byte buffer, so `address` may hold at most 20 bytes; the tests
// pass 16.
Bytes Inet6(const Bytes& address) {
  Bytes sa(28, 0);
  sa[0] = 28;
  sa[1] = 30;  // AF_INET6
  std::copy(address.begin(), address.end(), sa.begin() + 8);
  return sa;
}

Bytes Link() {
  Bytes sa(20, 0);
  sa[0] = 20;
  sa[1] = 18;  // AF_LINK
  return sa;
}

// A netmask the kernel shortened to its significant bytes (here 255.0.0.0): 5 bytes, padded.
Bytes ShortMask() { return {5, 0, 0, 0, 255, 0, 0, 0}; }
// The netmask of a default route: no bytes at all, one padding unit.
Bytes EmptyMask() { return {0, 0, 0, 0}; }

// The addresses must come in ascending order of their bits, because the parser walks the slots
// upwards and takes the next address for each set bit. The length goes in last, low byte first:
// two 16-byte addresses give 92 + 32 = 124.
Bytes Message(int addressBits, const std::vector<Bytes>& addresses, std::uint8_t version = 5) {
  Bytes message(92, 0);
  message[2] = version;
  message[3] = 4;  // RTM_GET
  message[12] = static_cast<std::uint8_t>(addressBits);
  for (const Bytes& address : addresses)
    message.insert(message.end(), address.begin(), address.end());
  message[0] = static_cast<std::uint8_t>(message.size() & 0xff);
  message[1] = static_cast<std::uint8_t>(message.size() >> 8);
  return message;
}

constexpr int kDst = 1, kGateway = 2, kNetmask = 4, kIfp = 16;

Bytes Join(const std::vector<Bytes>& messages) {
  Bytes dump;
  for (const Bytes& m : messages) dump.insert(dump.end(), m.begin(), m.end());
  return dump;
}

TEST(RouteDump, ReadsDestinationsAndGateways) {
  const Bytes v6Gateway = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  Bytes dump = Join({
      Message(kDst | kGateway | kNetmask, {Inet(0, 0, 0, 0), Inet(192, 168, 1, 1), EmptyMask()}),
      Message(kDst | kGateway | kNetmask | kIfp, {Inet(10, 0, 0, 0), Link(), ShortMask(), Link()}),
      Message(kDst | kGateway, {Inet6(Bytes(16, 0)), Inet6(v6Gateway)}),
      Message(kDst | kGateway, {Inet(1, 2, 3, 4), Inet(5, 6, 7, 8)}, /*version=*/7),
      Message(kNetmask | kGateway, {Inet(172, 16, 0, 1), ShortMask()}),
  });

  auto routes = parseRouteDump(dump);

  ASSERT_TRUE(routes) << routes.error().Text();
  // Five messages give four routes: the one with version 7 is skipped, not refused.
  ASSERT_EQ(routes->size(), 4u);
  EXPECT_EQ((*routes)[0].Destination, (IpBytes{0, 0, 0, 0}));
  EXPECT_EQ((*routes)[0].Gateway, (IpBytes{192, 168, 1, 1}));
  EXPECT_EQ((*routes)[1].Destination, (IpBytes{10, 0, 0, 0}));
  EXPECT_EQ((*routes)[1].Gateway, IpBytes{});
  EXPECT_EQ((*routes)[2].Destination, IpBytes(16, 0));
  EXPECT_EQ((*routes)[2].Gateway, v6Gateway);
  // Without the destination bit the first address belongs to the gateway slot, so position alone
  // doesn't decide its meaning.
  EXPECT_EQ((*routes)[3].Destination, IpBytes{});
  EXPECT_EQ((*routes)[3].Gateway, (IpBytes{172, 16, 0, 1}));
}

TEST(RouteDump, EmptyDumpHasNoRoutes) {
  auto routes = parseRouteDump({});
  ASSERT_TRUE(routes);
  EXPECT_TRUE(routes->empty());
}

TEST(RouteDump, MalformedDumpsAreErrors) {
  Bytes good = Message(kDst | kGateway, {Inet(0, 0, 0, 0), Inet(192, 168, 1, 1)});

  Bytes cut = good;
  cut.resize(cut.size() - 10);  // the message claims more than there is
  Bytes shortHeader = Message(0, {});
  shortHeader.resize(40);
  shortHeader[0] = 40;
  Bytes overlongAddress = Message(kDst, {Bytes{64, 2, 0, 0, 1, 2, 3, 4}});

  // In order: 124 bytes claimed with 114 left, too few bytes for the length check, a claimed
  // length of 2, a 40-byte message without a full header, and an address claiming 64 bytes where 8
  // remain.
  for (const Bytes& dump : {cut, Bytes{1, 0}, Bytes{2, 0, 5, 4}, shortHeader, overlongAddress}) {
    EXPECT_FALSE(parseRouteDump(dump)) << dump.size();
  }
}

}  // namespace
}  // namespace tellora::tray::sysinfo
