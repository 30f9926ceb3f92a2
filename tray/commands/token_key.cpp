#include "tray/commands/token_key.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tellora::tray::commands {

namespace {

constexpr std::size_t kKeyHexLength = 64;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trimBlanks(std::string_view text) {
  static constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Wipes the text it holds, so the key's hexadecimal form does not linger either.
struct WipedText {
  std::string text;
  ~WipedText() { OPENSSL_cleanse(text.data(), text.size()); }
};

}  // namespace

TokenKey::TokenKey(std::span<const unsigned char> bytes) : bytes_(bytes.begin(), bytes.end()) {}

TokenKey::~TokenKey() { wipe(); }

TokenKey::TokenKey(TokenKey&& other) noexcept : bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

TokenKey& TokenKey::operator=(TokenKey&& other) noexcept {
  if (this != &other) {
    wipe();
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

void TokenKey::wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

Result<TokenKey> LoadTokenKey(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail("open " + path + ": " + std::strerror(errno));
  WipedText content{std::string(std::istreambuf_iterator<char>(file), {})};
  if (file.bad()) return Fail("read " + path + ": " + std::strerror(errno));
  std::string_view hex = trimBlanks(content.text);
  if (hex.size() != kKeyHexLength) {
    return Fail(path + ": the token key must be 64 hexadecimal characters");
  }
  unsigned char bytes[kKeyHexLength / 2];
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    int high = hexValue(hex[2 * i]);
    int low = hexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      OPENSSL_cleanse(bytes, sizeof bytes);
      return Fail(path + ": the token key must be 64 hexadecimal characters");
    }
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  TokenKey key(bytes);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return key;
}

}  // namespace tellora::tray::commands
