// The help-desk chat token: who asks for the chat, encrypted for the chat service.
// Thread-safety: pure functions; the random source may be used from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/error/error.h"
#include "tray/commands/token_key.h"

namespace tellora::tray::commands {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

struct Five9Data {
  std::int64_t Timestamp = 0;  // seconds since 1970
  std::string EndpointID;
  std::string OsUserName;

  // {"Timestamp":..,"EndpointID":"..","OsUserName":".."} (keys in this order, no blanks),
  // encrypted with aesEncode and given in standard padded Base64.
  Result<std::string> Encode(const TokenKey& key) const;
};

// AES-256-GCM with `key`, a fresh 12-byte nonce, a 16-byte tag and no additional data.
// The result is nonce, ciphertext and tag, one after the other. An error when the key is
// not 32 bytes long or the random source fails.
Result<std::string> aesEncode(std::span<const unsigned char> data, const TokenKey& key);

// `size` bytes from the cryptographically secure random source.
Result<std::string> generateRandomBytes(std::size_t size);

}  // namespace tellora::tray::commands
