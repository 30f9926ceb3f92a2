/*
 * Turns a response into an error reply; given a cause, it keeps a body already set as Base64 text
 * below the error's details.
 */
#include <openssl/evp.h>

#include "common/protocol/protocol.h"

namespace tellora::protocol {
namespace {

// Standard alphabet, padded, one line.
std::string Base64(const std::string& bytes) {
  // 4 bytes take 8 characters, plus one for the NUL that EVP_EncodeBlock adds and the resize
  // drops.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                               reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

}  // namespace

void Response::SetError(ResponseStatus status, const Error* rootCause) {
  Status = status;
  if (rootCause == nullptr) {
    Headers.SetKeyValue(kErrorCode, kErrorCode);
    return;
  }
  Headers.SetKeyValue(kErrorCode, rootCause->Text());
  Headers.SetKeyValue(kContentType, "text/plain");
  std::string body = rootCause->Detailed();
  // The old body has to be encoded before the move below replaces it.
  if (Body) body += "\nContent (Base64 Encoded):\n" + Base64(*Body);
  Body = std::move(body);
}

}  // namespace tellora::protocol
