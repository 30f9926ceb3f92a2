// Owning handles for the OpenSSL objects our key code uses: each frees its
// object with the matching OpenSSL function on every path.
#pragma once

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

namespace tellora::plugin::config {

template <auto Free>
struct OpenSslFree {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO_free_all>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX_free>>;
using Pkcs8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, OpenSslFree<PKCS8_PRIV_KEY_INFO_free>>;

// Memory that OpenSSL allocated for us (OPENSSL_free is a macro, hence the lambda).
struct OpenSslMemoryFree {
  void operator()(void* memory) const { OPENSSL_free(memory); }
};
template <class T>
using OpenSslMemoryPtr = std::unique_ptr<T, OpenSslMemoryFree>;

// "what: <reason of the oldest queued OpenSSL error>"; empties this thread's
// OpenSSL error queue so no stale reason leaks into a later call.
inline std::string OpenSslFailure(std::string_view what) {
  unsigned long code = ERR_get_error();
  const char* reason = code == 0 ? nullptr : ERR_reason_error_string(code);
  ERR_clear_error();
  std::string text(what);
  if (reason != nullptr) text += std::string(": ") + reason;
  return text;
}

}  // namespace tellora::plugin::config
