// The help-desk chat token key: the 32-byte AES-256 key the tray shares with the chat
// service. It is a deployment setting, kept apart from the configuration file: a file
// named "helpdesk_chat_token_key" in the application's resource folder (beside
// "configuration.json") holding the key as 64 hexadecimal characters, blanks and line
// ends around them allowed. Without that file the tray makes no chat token.
//
// The key is never written to a log or an error text; its bytes are wiped when the
// TokenKey goes away.
// Thread-safety: an immutable value once made; share it as std::shared_ptr<const TokenKey>.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::tray::commands {

inline constexpr const char* kTokenKeyFileName = "helpdesk_chat_token_key";

class TokenKey {
 public:
  // Any length is kept; only a 32-byte key encrypts (see Five9Data::Encode).
  explicit TokenKey(std::span<const unsigned char> bytes);
  ~TokenKey();
  TokenKey(TokenKey&& other) noexcept;
  TokenKey& operator=(TokenKey&& other) noexcept;
  TokenKey(const TokenKey&) = delete;
  TokenKey& operator=(const TokenKey&) = delete;

  std::span<const unsigned char> Bytes() const { return bytes_; }

 private:
  void wipe();

  std::vector<unsigned char> bytes_;
};

// Reads the key file at `path`. Errors: the file cannot be read, or its content is not
// 64 hexadecimal characters (the error text never holds the content).
Result<TokenKey> LoadTokenKey(const std::string& path);

}  // namespace tellora::tray::commands
