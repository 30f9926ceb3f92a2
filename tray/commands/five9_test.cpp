/*
 * Checks the chat token by undoing it: tokens are decoded from Base64 and decrypted with the
 * helpers from the test support, then compared with the expected JSON. Further tests pin the sizes
 * and key lengths that aesEncode accepts and the random source. The last ones cover reading a key
 * from a hex file and moving a key object.
 */
#include "tray/commands/five9.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tray/commands/test_support.h"

namespace tellora::tray::commands {
namespace {

using testing::DecodeBase64;
using testing::Decrypt;
using ::testing::HasSubstr;
using testing::MakeKey;
using ::testing::Not;

std::span<const unsigned char> bytesOf(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(Five9Data, EncodeIsTheEncryptedCompactJson) {
  auto key = MakeKey(32);
  // The quote in the user name shows that the JSON text is escaped before it is encrypted.
  Five9Data data{.Timestamp = 1700000000, .EndpointID = "e-1", .OsUserName = "ja\"ne"};
  const std::string json = R"({"Timestamp":1700000000,"EndpointID":"e-1","OsUserName":"ja\"ne"})";

  Result<std::string> token = data.Encode(*key);
  ASSERT_TRUE(token) << token.error().Text();
  std::optional<std::string> sealed = DecodeBase64(*token);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), kNonceSize + json.size() + kTagSize);
  EXPECT_EQ(Decrypt(*sealed, *key), json);
  // Under another key the tag does not match, so Decrypt gives nullopt.
  EXPECT_FALSE(Decrypt(*sealed, TokenKey(bytesOf(std::string(32, 'x')))));
}

TEST(Five9Data, EachEncodingHasItsOwnNonce) {
  auto key = MakeKey(32);
  Five9Data data{.Timestamp = 1, .EndpointID = "e", .OsUserName = "u"};
  Result<std::string> first = data.Encode(*key);
  Result<std::string> second = data.Encode(*key);
  ASSERT_TRUE(first && second);
  // Only the first 12 bytes, the nonce, are compared. Using a nonce twice under one GCM key would
  // expose relations between the messages and allow forged tags, so equal input must still get a
  // new one.
  EXPECT_NE(DecodeBase64(*first)->substr(0, kNonceSize),
            DecodeBase64(*second)->substr(0, kNonceSize));
}

TEST(AesEncode, NeedsA32ByteKey) {
  // 16 and 24 bytes are valid AES key lengths but not for AES-256, so they must fail as well; 31
  // and 33 are the neighbours of the one accepted length.
  for (std::size_t size : {0, 16, 24, 31, 33}) {
    Result<std::string> sealed = aesEncode(bytesOf("text"), *MakeKey(size));
    EXPECT_FALSE(sealed) << size;
  }
  EXPECT_FALSE(Five9Data{}.Encode(*MakeKey(31)));
}

TEST(AesEncode, SealsEmptyData) {
  auto key = MakeKey(32);
  Result<std::string> sealed = aesEncode({}, *key);
  ASSERT_TRUE(sealed);
  // With no ciphertext between them, nonce and tag make 12 + 16 = 28 bytes.
  EXPECT_EQ(sealed->size(), kNonceSize + kTagSize);
  EXPECT_EQ(Decrypt(*sealed, *key), "");
}

TEST(GenerateRandomBytes, GivesTheSizeAsked) {
  Result<std::string> none = generateRandomBytes(0);
  Result<std::string> first = generateRandomBytes(32);
  Result<std::string> second = generateRandomBytes(32);
  ASSERT_TRUE(none && first && second);
  EXPECT_EQ(none->size(), 0u);
  EXPECT_EQ(first->size(), 32u);
  EXPECT_NE(*first, *second);
}

TEST(LoadTokenKey, ReadsSixtyFourHexCharacters) {
  tellora::testing::ScratchFolder folder;
  std::string hex;
  // Even bytes become 0x0a and odd ones 0xff, which covers both letter cases and shows a swapped
  // order. The blanks and line ends added around the text below must be ignored.
  for (int i = 0; i < 32; ++i) hex += i % 2 == 0 ? "0A" : "ff";
  Result<TokenKey> key = LoadTokenKey(folder.Write(kTokenKeyFileName, " \n" + hex + "\r\n\t"));
  ASSERT_TRUE(key) << key.error().Text();
  ASSERT_EQ(key->Bytes().size(), 32u);
  EXPECT_EQ(key->Bytes()[0], 0x0a);
  EXPECT_EQ(key->Bytes()[1], 0xff);
  EXPECT_EQ(key->Bytes()[31], 0xff);
}

TEST(LoadTokenKey, RejectsMissingAndMalformedFiles) {
  tellora::testing::ScratchFolder folder;
  const std::string good(64, 'c');
  // In order: empty, 63 characters, 65 characters, then three texts of exactly 64 that hold a
  // non-hex letter, an inner blank and an "0x" prefix. The last three can fail only on their
  // characters, not on their length.
  const std::vector<std::string> malformed = {"",
                                              good.substr(1),
                                              good + "c",
                                              good.substr(2) + "zz",
                                              good.substr(2) + " c",
                                              good.substr(4) + "0x" + "cc"};
  for (const std::string& content : malformed) {
    Result<TokenKey> key = LoadTokenKey(folder.Write("key", content));
    ASSERT_FALSE(key) << content;
    // The error must not repeat the file's content, which could be almost a whole key. Empty
    // content is left out because every text contains the empty string.
    if (!content.empty()) {
      EXPECT_THAT(key.error().Text(), Not(HasSubstr(content)));
    }
  }
  EXPECT_FALSE(LoadTokenKey(folder.File("missing")));
}

TEST(TokenKey, MovesItsBytes) {
  // The span points into a temporary string that ends with this statement, so the checks below
  // hold only if the key has its own copy.
  TokenKey first(bytesOf("\x01\x02\x03"));
  TokenKey second(std::move(first));
  EXPECT_TRUE(first.Bytes().empty());  // NOLINT: checking the moved-from state on purpose
  ASSERT_EQ(second.Bytes().size(), 3u);
  EXPECT_EQ(second.Bytes()[2], 3);
}

}  // namespace
}  // namespace tellora::tray::commands
