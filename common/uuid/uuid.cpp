/*
 * Draws 16 random bytes, overwrites the version and variant bits, and prints the result as
 * lower-case hex with dashes.
 */
#include "common/uuid/uuid.h"

#include <openssl/rand.h>

#include <array>

namespace tellora::uuid {

Result<std::string> NewRandom() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return Fail("random source failed");
  }
  bytes[6] = (bytes[6] & 0x0f) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3f) | 0x80;  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, giving 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace tellora::uuid
