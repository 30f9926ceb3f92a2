/*
 * Checks the address helpers with literal byte vectors, so no network or interface is needed. V6
 * builds the 16-byte inputs from groups; the IPv4 ones are written out. Besides ordinary
 * addresses, the cases cover class limits, short or empty inputs and absent gateways.
 */
#include "tray/sysinfo/address.h"

#include <gtest/gtest.h>

namespace tellora::tray::sysinfo {
namespace {

// Splits each group high byte first, the network order ipText expects: 0xfe80 becomes 0xfe, 0x80.
// The result has 16 bytes only when eight groups are given.
IpBytes V6(std::initializer_list<std::uint16_t> groups) {
  IpBytes bytes;
  for (std::uint16_t group : groups) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    bytes.push_back(static_cast<std::uint8_t>(group & 0xff));
  }
  return bytes;
}

TEST(Address, IpText) {
  const std::vector<std::pair<IpBytes, std::string>> cases = {
      {{192, 168, 1, 23}, "192.168.1.23"},
      {{0, 0, 0, 0}, "0.0.0.0"},
      {V6({0, 0, 0, 0, 0, 0, 0, 1}), "::1"},
      {V6({0xfe80, 0, 0, 0, 0xa683, 0xe7ff, 0xfe12, 0x3456}), "fe80::a683:e7ff:fe12:3456"},
      {V6({0x2001, 0xdb8, 0, 1, 0, 0, 0, 1}), "2001:db8:0:1::1"},
      {V6({0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001}), "10.0.0.1"},
      {{}, ""},
      {{1, 2, 3}, ""},
  };
  for (const auto& [ip, text] : cases) EXPECT_EQ(ipText(ip), text) << text;
}

TEST(Address, HardwareAndMaskTexts) {
  EXPECT_EQ(hardwareAddressText({0xA4, 0x83, 0xe7, 0x02, 0x0f, 0x00}), "a4:83:e7:02:0f:00");
  EXPECT_EQ(hardwareAddressText({}), "");
  EXPECT_EQ(netmaskText({255, 255, 240, 0}), "255.255.240.0");
  // An IPv6-sized mask is cut to its first four bytes.
  EXPECT_EQ(netmaskText(IpBytes(16, 0xff)), "255.255.255.255");
  EXPECT_EQ(netmaskText({255}), "255.0.0.0");
}

TEST(Address, DefaultMaskFollowsTheAddressClass) {
  EXPECT_EQ(defaultMask({10, 1, 2, 3}), (IpBytes{255, 0, 0, 0}));
  // 127 and 128 sit on either side of the first class limit, 191 and 192 on either side of the
  // second.
  EXPECT_EQ(defaultMask({127, 255, 0, 1}), (IpBytes{255, 0, 0, 0}));
  EXPECT_EQ(defaultMask({128, 0, 0, 1}), (IpBytes{255, 255, 0, 0}));
  EXPECT_EQ(defaultMask({191, 255, 0, 1}), (IpBytes{255, 255, 0, 0}));
  EXPECT_EQ(defaultMask({192, 168, 1, 1}), (IpBytes{255, 255, 255, 0}));
  EXPECT_EQ(defaultMask({224, 0, 0, 1}), IpBytes{});
  EXPECT_EQ(defaultMask(V6({0xfe80, 0, 0, 0, 0, 0, 0, 1})), IpBytes{});
}

TEST(Address, Ipv4TextHasFewerThanTwoColons) {
  EXPECT_TRUE(isIpv4Text("192.168.1.1"));
  // Having no colon is enough to count as IPv4, so an empty text does too.
  EXPECT_TRUE(isIpv4Text(""));
  EXPECT_FALSE(isIpv4Text("::1"));
  EXPECT_FALSE(isIpv4Text("fe80::1"));
}

TEST(Address, IpBelongsToNet) {
  const IpBytes ip = {192, 168, 1, 23};
  const IpBytes slash24 = {255, 255, 255, 0};
  EXPECT_TRUE(ipBelongsToNet(ip, slash24, Ipv4{192, 168, 1, 1}));
  EXPECT_TRUE(ipBelongsToNet(ip, slash24, Ipv4{192, 168, 1, 255}));
  EXPECT_FALSE(ipBelongsToNet(ip, slash24, Ipv4{192, 168, 2, 1}));
  EXPECT_TRUE(ipBelongsToNet(ip, {255, 255, 0, 0}, Ipv4{192, 168, 2, 1}));
  // A zero mask clears both sides, so even an unrelated gateway matches.
  EXPECT_TRUE(ipBelongsToNet(ip, {0, 0, 0, 0}, Ipv4{8, 8, 8, 8}));
  EXPECT_FALSE(ipBelongsToNet(ip, slash24, std::nullopt));
  // Mask and gateway would match here; the result is false because this address has no IPv4 form.
  EXPECT_FALSE(ipBelongsToNet(V6({0xfe80, 0, 0, 0, 0, 0, 0, 1}), IpBytes(16, 0), Ipv4{0, 0, 0, 0}));
}

// Each of the first four routes fails one condition: no gateway, a 16-byte gateway, a non-zero
// destination, a 16-byte destination. Those placed ahead of the usable routes must be skipped
// without ending the search.
TEST(Address, DefaultGatewayIsTheFirstDefaultRouteWithAnIpv4Gateway) {
  const Route linkDefault{{0, 0, 0, 0}, {}};
  const Route ipv6Gateway{{0, 0, 0, 0}, V6({0xfe80, 0, 0, 0, 0, 0, 0, 1})};
  const Route network{{10, 0, 0, 0}, {10, 0, 0, 1}};
  const Route ipv6Default{IpBytes(16, 0), {10, 0, 0, 9}};
  const Route first{{0, 0, 0, 0}, {192, 168, 1, 1}};
  const Route second{{0, 0, 0, 0}, {192, 168, 1, 2}};

  EXPECT_EQ(selectDefaultGateway({}), std::nullopt);
  EXPECT_EQ(selectDefaultGateway({linkDefault, ipv6Gateway, network, ipv6Default}), std::nullopt);
  EXPECT_EQ(selectDefaultGateway({network, linkDefault, ipv6Default, first, second}),
            (Ipv4{192, 168, 1, 1}));
}

}  // namespace
}  // namespace tellora::tray::sysinfo
