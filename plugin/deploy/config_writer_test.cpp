/*
 * Tests the writing, keeping and removal of the configuration file, and the Base64 decoder by
 * itself. The table cases run createTrayConfig in a DeployWorld, with or without an old file, then
 * compare the error, the file and the log entries. Their sources are made by the local Encode,
 * written separately from the decoder, so that a mistake in one is not hidden by the same mistake
 * in the other.
 */
#include "plugin/deploy/config_writer.h"

#include <gtest/gtest.h>

#include "common/gzip/gzip.h"
#include "plugin/deploy/install_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using namespace testing;

constexpr char kTrayConfig[] = R"({"Menu":[{"Title":"Help"}],"Contact":"x"})";
constexpr char kNewTrayConfig[] = R"({"Menu":[]})";

// Packs three bytes into 24 bits, with zeros for missing ones, and cuts them into four symbols. A
// group of n bytes needs n + 1 symbols and the rest is padding: "f" gives 0x660000, symbols 25 and
// 32, hence "Zg==".
std::string Encode(std::string_view data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      bits = bits << 8 | (j < n ? static_cast<unsigned char>(data[i + j]) : 0U);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      out += j <= n ? kAlphabet[bits >> (18 - 6 * j) & 63] : '=';
    }
  }
  return out;
}

// Applies the steps of decode in reverse: gzip first, then Base64.
std::string Source(std::string_view content) { return Encode(*gzip::Zip(content)); }

struct WriterCase {
  const char* name;
  std::string source;
  const char* oldFile;               // the file before, if any
  const char* error;                 // "" for none
  const char* fileAfter;             // nullptr: no file afterwards
  std::vector<std::string> entries;  // the INFO and ERROR entries, in order
};

// The two broken sources fail at different stages: the "*" at offset 4 stops Base64 decoding
// before unzipping starts, while the plain text encoded without gzip passes Base64 and fails in
// the unzip step. Both must leave the old file in place.
const WriterCase kCases[] = {
    {"first configuration",
     Source(kTrayConfig),
     nullptr,
     "",
     kTrayConfig,
     {"INFO creating tellora tray config", "INFO decode config started",
      "INFO unzip config started", "INFO updating tellora tray config file"}},
    {"new configuration",
     Source(kNewTrayConfig),
     kTrayConfig,
     "",
     kNewTrayConfig,
     {"INFO creating tellora tray config", "INFO decode config started",
      "INFO unzip config started", "INFO updating tellora tray config file"}},
    {"not Base64",
     "H4sI*AAA",
     kTrayConfig,
     "illegal base64 data at input byte 4",
     kTrayConfig,
     {"INFO creating tellora tray config", "INFO decode config started",
      "ERROR DecodeConfigFailed failed in decode/unzip the config illegal base64 data at input "
      "byte 4"}},
    {"Base64 of something else",
     Encode(kTrayConfig),
     kTrayConfig,
     "gzip: incorrect header check",
     kTrayConfig,
     {"INFO creating tellora tray config", "INFO decode config started",
      "INFO unzip config started",
      "ERROR DecodeConfigFailed failed in decode/unzip the config gzip: incorrect header check"}},
    {"empty source without file", "", nullptr, "", nullptr, {"INFO creating tellora tray config"}},
    {"empty source with file",
     "",
     kTrayConfig,
     "",
     nullptr,
     {"INFO creating tellora tray config", "INFO removing tellora tray config file"}},
};

class CreateTrayConfigTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(CreateTrayConfigTest, WritesKeepsOrRemovesTheFile) {
  const WriterCase& c = GetParam();
  DeployWorld world(c.source);
  // Without an old file nothing is written here, so the writer also has to create the folder.
  if (c.oldFile != nullptr) WriteFile(world.ConfigFile(), c.oldFile);

  const Status written = createTrayConfig(world.cfg, *log::Get());

  EXPECT_EQ(written ? "" : written.error().Text(), c.error);
  EXPECT_EQ(trayConfigExists(world.cfg), c.fileAfter != nullptr);
  if (c.fileAfter != nullptr) {
    EXPECT_EQ(ReadFile(world.ConfigFile()), c.fileAfter);
  }
  // Comparing the whole list also proves which steps did not run, such as decoding for an empty
  // source.
  EXPECT_EQ(Messages(*world.log, {log::kInfo, log::kError}), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateTrayConfigTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           // GoogleTest rejects spaces in parameter names, so "not Base64" becomes
                           // "not_Base64". Case names must still differ after this.
                           for (char& ch : name) ch = std::isalnum(ch) ? ch : '_';
                           return name;
                         });

TEST(CreateTrayConfig, WritesMode0644WhateverTheUmaskAndRewritesEachTime) {
  // This mask would cut a file created with 0644 down to 0600, so the writer must set the mode
  // explicitly. The folder has no such treatment: 0755 becomes 0700.
  Umask mask(077);
  DeployWorld world(Source(kTrayConfig));
  ASSERT_TRUE(createTrayConfig(world.cfg, *log::Get()));
  EXPECT_EQ(Permissions(world.ConfigFile()), 0644U);
  EXPECT_EQ(Permissions(world.ConfigFile().parent_path()), 0700U);  // a plain new folder

  ASSERT_TRUE(createTrayConfig(world.cfg, *log::Get()));
  EXPECT_EQ(ReadFile(world.ConfigFile()), kTrayConfig);
  // Two entries show that unchanged content is written again, not skipped.
  EXPECT_EQ(world.log->CountExact(log::kInfo, "updating tellora tray config file"), 2);
  // A single name in the folder shows that the durable write left no temporary file behind.
  EXPECT_EQ(Listing(world.ConfigFile().parent_path()),
            std::vector<std::string>{"configuration.json"});
}

TEST(DecodeBase64, StandardAlphabetWithPadding) {
  // Errors name the first byte that can't come next, or the text's length when a group is
  // unfinished. Thus "Zg==Zg==" fails at 4, because padding ended the text, and "Zm9-" at 3,
  // because "-" is not in the standard alphabet.
  const struct {
    std::string text;
    std::string bytes;  // when decodable
    std::string error;
  } cases[] = {
      {"", "", ""},
      {"Zg==", "f", ""},
      {"Zm8=", "fo", ""},
      {"Zm9v", "foo", ""},
      {"Zm9v\r\nYmFy\n", "foobar", ""},
      {"+/+/", "\xfb\xff\xbf", ""},
      {"Zm9", "", "illegal base64 data at input byte 3"},
      {"Zg=", "", "illegal base64 data at input byte 3"},
      {"Z===", "", "illegal base64 data at input byte 1"},
      {"Zg=a", "", "illegal base64 data at input byte 3"},
      {"Zg==Zg==", "", "illegal base64 data at input byte 4"},
      {"Zm9v YmFy", "", "illegal base64 data at input byte 4"},
      {"Zm9-", "", "illegal base64 data at input byte 3"},
  };
  for (const auto& c : cases) {
    const auto decoded = decodeBase64(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(decoded) << c.text << ": " << decoded.error().Text();
      EXPECT_EQ(*decoded, c.bytes) << c.text;
    } else {
      ASSERT_FALSE(decoded) << c.text;
      EXPECT_EQ(decoded.error().Text(), c.error) << c.text;
    }
  }
}

TEST(DecodeBase64, AgreesWithAnEncoderOnEveryLength) {
  std::string bytes;
  // Lengths 0 to 299 cover groups ending in no, one and two paddings.
  for (int i = 0; i < 300; ++i) {
    const auto decoded = decodeBase64(Encode(bytes));
    ASSERT_TRUE(decoded) << i;
    EXPECT_EQ(*decoded, bytes) << i;
    // 37 is odd, so the low byte takes all 256 values before it repeats.
    bytes.push_back(static_cast<char>(i * 37));
  }
}

}  // namespace
}  // namespace tellora::plugin::deploy
