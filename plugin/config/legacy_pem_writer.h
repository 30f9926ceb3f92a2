// Key material for tools and tests: writes private keys the way the agent
// stores its help-desk chat key (a "RSA PRIVATE KEY" PEM block holding PKCS #8,
// encrypted with the legacy RFC 1423 scheme) and reverses the help-desk
// encryption. Not linked into the plugin. Stateless; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "plugin/config/openssl_handles.h"

namespace tellora::plugin::config {

// A fresh RSA key of `bits` bits.
Result<PkeyPtr> GenerateRsaKey(int bits);

// `key` (any kind) as PKCS #8 in a "RSA PRIVATE KEY" PEM block encrypted
// with AES-256-CBC under `passphrase`, with its Proc-Type and DEK-Info headers.
Result<std::string> WriteEncryptedPkcs8Pem(EVP_PKEY* key, std::string_view passphrase);

// The plain text of a Base64 RSA-OAEP (SHA-512) ciphertext made for `key`.
Result<std::string> DecryptWithPrivateKey(EVP_PKEY* key, std::string_view base64Cipher);

}  // namespace tellora::plugin::config
