#include "plugin/config/helpdesk_auth.h"

#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>
#include <cstring>

namespace tellora::plugin::config {

namespace {

constexpr char kDecodeFailed[] = "failed to decode PEM block containing private key";
constexpr char kDecryptFailed[] = "failed to decrypt PEM block containing private key";

// Decrypted key material is wiped before it is freed.
struct SecretFree {
  long size = 0;
  void operator()(unsigned char* bytes) const { OPENSSL_clear_free(bytes, size); }
};

struct PemBlock {
  OpenSslMemoryPtr<char> type;
  OpenSslMemoryPtr<char> headers;
  std::unique_ptr<unsigned char, SecretFree> data;
  long size = 0;
};

Result<PemBlock> ReadOnlyPemBlock(std::string_view pem) {
  if (pem.size() > INT_MAX) return Fail(kDecodeFailed);
  BioPtr in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  char* type = nullptr;
  char* headers = nullptr;
  unsigned char* data = nullptr;
  PemBlock block;
  int read = in ? PEM_read_bio(in.get(), &type, &headers, &data, &block.size) : 0;
  block.type.reset(type);
  block.headers.reset(headers);
  block.data = std::unique_ptr<unsigned char, SecretFree>(data, SecretFree{block.size});
  // The reader stops right after the line that ends the block, so anything
  // still pending (a second block, stray text) follows that line.
  if (read != 1 || std::strcmp(type, "RSA PRIVATE KEY") != 0 || BIO_ctrl_pending(in.get()) != 0) {
    ERR_clear_error();
    return Fail(kDecodeFailed);
  }
  return block;
}

int CopyPassphrase(char* buffer, int size, int /*writing*/, void* passphrase) {
  const auto& text = *static_cast<const std::string_view*>(passphrase);
  if (text.size() > static_cast<std::size_t>(size)) return -1;
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

// Decrypts the block's content in place; on success block.size is the plain length.
Status DecryptBlock(PemBlock& block, std::string_view passphrase) {
  EVP_CIPHER_INFO cipher;
  // A block without encryption headers is refused: the key must come encrypted.
  if (PEM_get_EVP_CIPHER_INFO(block.headers.get(), &cipher) != 1 || cipher.cipher == nullptr ||
      PEM_do_header(&cipher, block.data.get(), &block.size, CopyPassphrase, &passphrase) != 1) {
    ERR_clear_error();
    return Fail(kDecryptFailed);
  }
  return {};
}

Result<PkeyPtr> ParsePkcs8(const unsigned char* der, long size) {
  Pkcs8Ptr info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &der, size));
  if (!info) return Fail(OpenSslFailure("failed to parse PKCS #8 private key"));
  PkeyPtr key(EVP_PKCS82PKEY(info.get()));
  if (!key) return Fail(OpenSslFailure("failed to parse PKCS #8 private key"));
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return Fail("private key is not an RSA key");
  return key;
}

std::string Base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

}  // namespace

Result<PkeyPtr> DecryptRsaPrivateKey(std::string_view pem, std::string_view passphrase) {
  auto block = ReadOnlyPemBlock(pem);
  if (!block) return Fail(block.error());
  auto decrypted = DecryptBlock(*block, passphrase);
  if (!decrypted) return Fail(decrypted.error());
  return ParsePkcs8(block->data.get(), block->size);
}

Result<std::string> EncryptForHelpDesk(EVP_PKEY* key, std::string_view plain) {
  PkeyCtxPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  auto in = reinterpret_cast<const unsigned char*>(plain.data());
  std::size_t size = 0;
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha512()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha512()) <= 0 ||
      EVP_PKEY_encrypt(context.get(), nullptr, &size, in, plain.size()) <= 0) {
    return Fail(OpenSslFailure("failed to prepare RSA-OAEP encryption"));
  }
  std::string cipher(size, '\0');
  if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &size, in,
                       plain.size()) <= 0) {
    return Fail(OpenSslFailure("RSA-OAEP encryption failed"));
  }
  cipher.resize(size);
  return Base64(cipher);
}

}  // namespace tellora::plugin::config
