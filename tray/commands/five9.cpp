/*
 * Builds the encrypted chat token in stages: the fields become compact JSON, aesEncode seals that
 * text, and the sealed bytes become Base64. aesEncode checks the key and data sizes first, then
 * draws a fresh nonce and has OpenSSL write ciphertext and tag straight into the result buffer. A
 * failure at any stage comes back as an error, without a partial token. No state is kept between
 * calls.
 */
#include "tray/commands/five9.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>

namespace tellora::tray::commands {

namespace {

constexpr std::size_t kKeySize = 32;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytesOf(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string base64(const std::string& bytes) {
  // Each started group of 3 bytes takes 4 characters, and EVP_EncodeBlock also writes a closing
  // zero byte, hence the extra 1. For 29 bytes that is 4 * 10 + 1 = 41; the resize below then
  // drops the zero and leaves 40.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytesOf(bytes),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Encrypts `data` into `out` (sized for it) and leaves the tag in `tag`.
Status encryptGcm(std::span<const unsigned char> data, const TokenKey& key,
                  const std::string& nonce, unsigned char* out, unsigned char* tag) {
  CipherContextPtr context(EVP_CIPHER_CTX_new());
  if (!context) return Fail("aes: cannot make a cipher context");
  int length = 0;
  // The order matters: the cipher is chosen first, then the nonce length, and only then are key
  // and nonce loaded. The tag can be read only after the final step. The chain stops at the first
  // call that fails.
  bool ok = EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                                nullptr) == 1 &&
            EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.Bytes().data(),
                               bytesOf(nonce)) == 1 &&
            (data.empty() || EVP_EncryptUpdate(context.get(), out, &length, data.data(),
                                               static_cast<int>(data.size())) == 1) &&
            EVP_EncryptFinal_ex(context.get(), out + length, &length) == 1 &&
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                tag) == 1;
  if (!ok) return Fail("aes: encryption failed");
  return {};
}

}  // namespace

Result<std::string> generateRandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  // RAND_bytes takes an int, so the size is tested before the cast.
  if (size > INT_MAX ||
      RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size)) != 1) {
    return Fail("random source failed");
  }
  return bytes;
}

Result<std::string> aesEncode(std::span<const unsigned char> data, const TokenKey& key) {
  if (key.Bytes().size() != kKeySize) {
    return Fail("crypto/aes: invalid key size " + std::to_string(key.Bytes().size()));
  }
  // OpenSSL takes the length as an int; this bound keeps the cast in encryptGcm within range.
  if (data.size() > INT_MAX - kTagSize) return Fail("aes: data too long");
  Result<std::string> nonce = generateRandomBytes(kNonceSize);
  if (!nonce) return Fail(nonce.error());
  std::string sealed = *nonce;
  sealed.resize(kNonceSize + data.size() + kTagSize);
  // With 5 bytes of data, the nonce fills bytes 0 to 11, the ciphertext 12 to 16 and the tag 17 to
  // 32, 33 bytes in all. GCM ciphertext is as long as its input, so the tag starts right after it.
  auto* out = reinterpret_cast<unsigned char*>(sealed.data()) + kNonceSize;
  Status encrypted = encryptGcm(data, key, *nonce, out, out + data.size());
  if (!encrypted) return Fail(encrypted.error());
  return sealed;
}

Result<std::string> Five9Data::Encode(const TokenKey& key) const {
  // The ordered variant keeps the keys as inserted; the plain json type would sort them and put
  // "EndpointID" first.
  nlohmann::ordered_json json;
  json["Timestamp"] = Timestamp;
  json["EndpointID"] = EndpointID;
  json["OsUserName"] = OsUserName;
  // Replacing invalid UTF-8 keeps dump() from throwing on an odd user name.
  std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Result<std::string> sealed =
      aesEncode(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), key);
  if (!sealed) return Fail(sealed.error());
  return base64(*sealed);
}

}  // namespace tellora::tray::commands
