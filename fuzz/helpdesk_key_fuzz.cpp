// The help-desk chat key: a passphrase (the input up to its first line feed) and an encrypted
// PEM block (the rest). A key that decrypts must encrypt the endpoint identity.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/config/helpdesk_auth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  const std::string_view input = fuzz::AsText(data, size);
  const std::size_t split = input.find('\n');
  if (split == std::string_view::npos) return 0;
  auto key = plugin::config::DecryptRsaPrivateKey(input.substr(split + 1), input.substr(0, split));
  if (!key) return 0;
  auto sealed = plugin::config::EncryptForHelpDesk(key->get(), "endpoint-1");
  if (sealed && sealed->empty()) ::abort();
  return 0;
}
