/*
 * Makes RSA keys, turns a key into passphrase-encrypted PEM text held in memory, and recovers the
 * plain text of Base64 RSA-OAEP messages. OpenSSL objects sit in owning handles, so an early
 * return frees them, and a failed step becomes a Result whose text adds the reason OpenSSL queued,
 * if there is one. The functions share no state; a generated key can be passed on to the other
 * two.
 */
#include "plugin/config/legacy_pem_writer.h"

#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <climits>

namespace tellora::plugin::config {

namespace {

// Four characters give three bytes, so "QUI=" decodes to 3 bytes, loses 1 for its padding and
// comes out as "AB". The INT_MAX bound keeps the length cast below from overflowing.
Result<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > INT_MAX) return Fail("malformed Base64 text");
  std::string bytes(text.size() / 4 * 3, '\0');
  int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (decoded < 0) return Fail(OpenSslFailure("malformed Base64 text"));
  // The block decoder counts the padding characters as zero bytes.
  std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

}  // namespace

Result<PkeyPtr> GenerateRsaKey(int bits) {
  PkeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
  if (!key) return Fail(OpenSslFailure("RSA key generation failed"));
  return key;
}

Result<std::string> WriteEncryptedPkcs8Pem(EVP_PKEY* key, std::string_view passphrase) {
  Pkcs8Ptr info(EVP_PKEY2PKCS8(key));
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!info || !out || passphrase.size() > INT_MAX) {
    return Fail(OpenSslFailure("can't prepare the PKCS #8 key"));
  }
  // The PEM writer takes the passphrase as key bytes of the given length.
  auto* passphraseBytes = reinterpret_cast<unsigned char*>(const_cast<char*>(passphrase.data()));
  // The label and the DER encoder are separate arguments, so PKCS #8 bytes go out under a label
  // that usually announces PKCS #1. A reader has to go by the content, not the label.
  if (PEM_ASN1_write_bio(CHECKED_I2D_OF(PKCS8_PRIV_KEY_INFO, i2d_PKCS8_PRIV_KEY_INFO),
                         "RSA PRIVATE KEY", out.get(), info.get(), EVP_aes_256_cbc(),
                         passphraseBytes, static_cast<int>(passphrase.size()), nullptr,
                         nullptr) != 1) {
    return Fail(OpenSslFailure("writing the encrypted PEM block failed"));
  }
  char* text = nullptr;
  // The pointer leads into the BIO's own buffer, so the text is copied before `out` frees it.
  long size = BIO_get_mem_data(out.get(), &text);
  return std::string(text, static_cast<std::size_t>(size));
}

Result<std::string> DecryptWithPrivateKey(EVP_PKEY* key, std::string_view base64Cipher) {
  auto cipher = FromBase64(base64Cipher);
  if (!cipher) return cipher;
  PkeyCtxPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  auto in = reinterpret_cast<const unsigned char*>(cipher->data());
  std::size_t size = 0;
  // OAEP only works when both sides agree on the digests, so the encrypting side must also use
  // SHA-512 for the label hash and for MGF1. The last call has no output buffer and only asks how
  // large one must be.
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha512()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha512()) <= 0 ||
      EVP_PKEY_decrypt(context.get(), nullptr, &size, in, cipher->size()) <= 0) {
    return Fail(OpenSslFailure("failed to prepare RSA-OAEP decryption"));
  }
  std::string plain(size, '\0');
  if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in,
                       cipher->size()) <= 0) {
    return Fail(OpenSslFailure("RSA-OAEP decryption failed"));
  }
  // The size asked for first is an upper bound. With a 2048-bit key it is 256, while the message
  // can hold at most 256 - 2 * 64 - 2 = 126 bytes, so the unused tail is cut off here.
  plain.resize(size);
  return plain;
}

}  // namespace tellora::plugin::config
