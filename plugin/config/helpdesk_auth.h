// The cryptography behind the help-desk chat authentication value: the agent's
// encrypted private key in, the endpoint identity encrypted to that key out.
// No I/O and no logging; every function is safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "plugin/config/openssl_handles.h"

namespace tellora::plugin::config {

// The RSA key in the first PEM block of `pem`. The block must be of type
// "RSA PRIVATE KEY", be the last thing in the text, and be encrypted with the
// legacy encrypted-PEM scheme (RFC 1423, named by its Proc-Type and DEK-Info
// headers) under `passphrase`; its content is a PKCS #8 private key.
Result<PkeyPtr> DecryptRsaPrivateKey(std::string_view pem, std::string_view passphrase);

// `plain` encrypted with RSA-OAEP (SHA-512 hash and mask, empty label) to the
// public half of `key`, in standard Base64 with padding. Each call gives a
// different ciphertext.
Result<std::string> EncryptForHelpDesk(EVP_PKEY* key, std::string_view plain);

}  // namespace tellora::plugin::config
