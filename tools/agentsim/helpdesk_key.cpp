/*
 * Draws a random passphrase, generates an RSA key and encrypts it to PEM under that passphrase;
 * the first step that fails returns its error instead of a key.
 */
#include "tools/agentsim/helpdesk_key.h"

#include <openssl/rand.h>

#include <array>

#include "plugin/config/legacy_pem_writer.h"

namespace tellora::agentsim {

namespace {

constexpr int kKeyBits = 2048;

Result<std::string> RandomPassphrase() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return Fail("random source failed");
  }
  std::string passphrase;
  // The minus 1 leaves out the string's terminating NUL, so the divisor is 62: byte 200 gives
  // index 14, the letter O.
  for (unsigned char byte : bytes) passphrase += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return passphrase;
}

}  // namespace

Result<HelpDeskKey> MakeHelpDeskKey() {
  auto passphrase = RandomPassphrase();
  if (!passphrase) return Fail(passphrase.error());
  auto key = plugin::config::GenerateRsaKey(kKeyBits);
  if (!key) return Fail(key.error());
  auto pem = plugin::config::WriteEncryptedPkcs8Pem(key->get(), *passphrase);
  if (!pem) return Fail(pem.error());
  return HelpDeskKey{*pem, *passphrase};
}

}  // namespace tellora::agentsim
