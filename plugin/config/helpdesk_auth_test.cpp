#include "plugin/config/helpdesk_auth.h"

#include <gtest/gtest.h>

#include "plugin/config/legacy_pem_writer.h"
#include "plugin/config/test_support.h"

namespace tellora::plugin::config {
namespace {

using test_support::kPassphrase;
using test_support::SharedRsaKey;

constexpr char kDecodeFailed[] = "failed to decode PEM block containing private key";
constexpr char kDecryptFailed[] = "failed to decrypt PEM block containing private key";

// AES-256-CBC under "right passphrase" with a fixed IV; the plain text is not a
// key. Fixed bytes make the wrong-passphrase outcome certain: with random ones
// a wrong key passes the padding check about once in 256 runs.
constexpr char kEncryptedNonKey[] =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "Proc-Type: 4,ENCRYPTED\n"
    "DEK-Info: AES-256-CBC,00112233445566778899AABBCCDDEEFF\n"
    "\n"
    "EIdeOz7tDJ52RfkFsSQtn1e1M2BXI2k0NyC60AhLSRc=\n"
    "-----END RSA PRIVATE KEY-----\n";

constexpr char kUnencrypted[] =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "AAAA\n"
    "-----END RSA PRIVATE KEY-----\n";

std::string EcPem() {
  PkeyPtr key(EVP_EC_gen("P-256"));
  auto pem = WriteEncryptedPkcs8Pem(key.get(), kPassphrase);
  return pem ? *pem : "";
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(HelpDeskAuth, EncryptsTheEndpointIdentityToTheKeyAnewEachTime) {
  const auto& shared = SharedRsaKey();
  EXPECT_NE(shared.pem.find("DEK-Info: AES-256-CBC,"), std::string::npos);
  auto key = DecryptRsaPrivateKey(shared.pem, kPassphrase);
  ASSERT_TRUE(key) << key.error().Text();

  auto first = EncryptForHelpDesk(key->get(), "endpoint-1234");
  auto second = EncryptForHelpDesk(key->get(), "endpoint-1234");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // 256 cipher bytes in standard Base64: 344 characters, the last two padding.
  EXPECT_EQ(first->size(), 344u);
  EXPECT_TRUE(first->ends_with("=="));
  EXPECT_EQ(
      first->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  for (const auto& cipher : {*first, *second}) {
    auto plain = DecryptWithPrivateKey(shared.key.get(), cipher);
    ASSERT_TRUE(plain) << plain.error().Text();
    EXPECT_EQ(*plain, "endpoint-1234");
  }
}

TEST(HelpDeskAuth, AnEndpointIdentityTooLongForTheKeyIsAnError) {
  auto key = DecryptRsaPrivateKey(SharedRsaKey().pem, kPassphrase);
  ASSERT_TRUE(key);
  // RSA-OAEP with SHA-512 fits at most 256 - 2 * 64 - 2 = 126 bytes in a 2048-bit key.
  EXPECT_TRUE(EncryptForHelpDesk(key->get(), std::string(126, 'x')));
  auto tooLong = EncryptForHelpDesk(key->get(), std::string(127, 'x'));
  ASSERT_FALSE(tooLong);
  EXPECT_TRUE(tooLong.error().Text().starts_with("RSA-OAEP encryption failed"))
      << tooLong.error().Text();
}

TEST(HelpDeskAuth, KeyReadingSucceedsOrFailsAtTheRightStep) {
  const std::string pem = SharedRsaKey().pem;
  struct Case {
    std::string name;
    std::string pem;
    std::string passphrase;
    std::string errorStart;  // empty: the key is read
  };
  const std::vector<Case> cases = {
      {"text before the block is skipped", "agent key follows\n" + pem, kPassphrase, ""},
      {"no block", "no key here", kPassphrase, kDecodeFailed},
      {"empty text", "", kPassphrase, kDecodeFailed},
      {"second block", pem + pem, kPassphrase, kDecodeFailed},
      {"text after the block", pem + "trailer", kPassphrase, kDecodeFailed},
      {"not the RSA block type", Replace(pem, "RSA PRIVATE KEY", "PRIVATE KEY"), kPassphrase,
       kDecodeFailed},
      {"end line missing", pem.substr(0, pem.find("-----END")), kPassphrase, kDecodeFailed},
      {"not encrypted", kUnencrypted, kPassphrase, kDecryptFailed},
      {"wrong passphrase", kEncryptedNonKey, "wrong passphrase", kDecryptFailed},
      {"decrypted bytes are no key", kEncryptedNonKey, "right passphrase",
       "failed to parse PKCS #8 private key"},
      {"not an RSA key", EcPem(), kPassphrase, "private key is not an RSA key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto key = DecryptRsaPrivateKey(c.pem, c.passphrase);
    if (c.errorStart.empty()) {
      EXPECT_TRUE(key) << key.error().Text();
    } else {
      ASSERT_FALSE(key);
      EXPECT_TRUE(key.error().Text().starts_with(c.errorStart)) << key.error().Text();
    }
  }
}

}  // namespace
}  // namespace tellora::plugin::config
