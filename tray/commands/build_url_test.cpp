/*
 * Checks the addresses buildURL returns for given parameters, and what it logs when parsing fails.
 * RecordingContext supplies the user, endpoint and log; single tests replace its sources or key.
 * For the chat token the tests go the other way as well: they take the address apart, decode and
 * decrypt "data", and compare the JSON inside.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "tray/commands/commands.h"
#include "tray/commands/test_support.h"
#include "tray/commands/url.h"

namespace tellora::tray::commands {
namespace {

using testing::DecodeBase64;
using testing::Decrypt;
using testing::MakeKey;
using testing::RecordingContext;

TEST(BuildURL, AddsUserDataToTheQuery) {
  struct Case {
    ParameterMap parameters;
    std::string expected;
  };
  // The cases cover three outcomes. No address or an empty one gives "". An address without user
  // data comes back untouched, even with a blank in its path. Otherwise the query is rewritten:
  // keys are sorted, so b=2&a=1 becomes a=1&b=2, and escapes take one form, so a%20b becomes a+b
  // and %2f becomes %2F. Existing values of a key stay ahead of added ones, and the fragment stays
  // last.
  const std::vector<Case> cases = {
      {{{"UserData", "userName"}}, ""},
      {{{"URL", ""}, {"UserData", "userName"}}, ""},
      {{{"URL", "HTTP://Example.com/a b?z=1&a=2"}}, "HTTP://Example.com/a b?z=1&a=2"},
      {{{"URL", "HTTP://Example.com/a b?z=1&a=2"}, {"UserData", ""}},
       "HTTP://Example.com/a b?z=1&a=2"},
      {{{"URL", "https://x.test/p?b=2&a=1"}, {"UserData", "userName,endpointID"}},
       "https://x.test/p?a=1&b=2&endpointID=endpoint-7&userName=jane+doe"},
      {{{"URL", "https://x.test/?userName=first"}, {"UserData", "userName,userName"}},
       "https://x.test/?userName=first&userName=jane+doe&userName=jane+doe"},
      {{{"URL", "https://x.test"}, {"UserData", " userName,foo,,endpointID"}},
       "https://x.test?endpointID=endpoint-7"},
      {{{"URL", "https://x.test/p#frag"}, {"UserData", "endpointID"}},
       "https://x.test/p?endpointID=endpoint-7#frag"},
      {{{"URL", "https://x.test/p"}, {"UserData", "other"}}, "https://x.test/p"},
      {{{"URL", "https://x.test/?q=a%20b&r=x+y&s=%2f"}, {"UserData", "endpointID"}},
       "https://x.test/?endpointID=endpoint-7&q=a+b&r=x+y&s=%2F"},
  };
  RecordingContext recording;
  for (const Case& c : cases) {
    EXPECT_EQ(buildURL(c.parameters, recording.context), c.expected)
        << ::testing::PrintToString(c.parameters);
  }
  // Neither a missing address nor an unknown field name counts as an error.
  EXPECT_EQ(recording.log.writer->Count("ERROR"), 0);
}

TEST(BuildURL, ValuesAreFormEncoded) {
  RecordingContext recording;
  recording.context.getUserName = [] { return std::string("a b+c/d=e&f"); };
  // Without reply values the key is still written, with an empty value.
  recording.context.replyValues = nullptr;  // nothing known yet
  EXPECT_EQ(buildURL({{"URL", "https://x.test/"}, {"UserData", "userName,endpointID"}},
                     recording.context),
            "https://x.test/?endpointID=&userName=a+b%2Bc%2Fd%3De%26f");
}

TEST(BuildURL, UnparsableAddressLogsAndGivesNothing) {
  RecordingContext recording;
  // The letter "o" in the port makes the address unparsable.
  EXPECT_EQ(buildURL({{"URL", "http://x.test:8o/"}, {"UserData", "userName"}}, recording.context),
            "");
  EXPECT_EQ(
      recording.log.writer->CountExact(
          log::kError,
          R"(BuildURLFailed error in parsing url parse "http://x.test:8o/": invalid port ":8o" after host)"),
      1);
}

// The chat service's view of the "data" parameter.
nlohmann::json openToken(const std::string& data, const TokenKey& key) {
  std::optional<std::string> sealed = DecodeBase64(data);
  if (!sealed) return nullptr;
  std::optional<std::string> json = Decrypt(*sealed, key);
  // The sealed bytes must be exactly nonce, ciphertext and tag, with the ciphertext as long as the
  // JSON. Broken JSON gives a discarded value instead of an exception, which the caller's
  // is_object() check catches, as it does null.
  if (!json || sealed->size() != kNonceSize + json->size() + kTagSize) return nullptr;
  return nlohmann::json::parse(*json, nullptr, false);
}

TEST(BuildURL, Five9AddsTheChatTokenAndAuthorisation) {
  RecordingContext recording;
  recording.context.tokenKey = MakeKey(32);
  auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The token takes its time from the real clock, so the test can only bracket it between two
  // readings.
  std::int64_t before = seconds();
  std::string address =
      buildURL({{"URL", "https://chat.test/start?x=1"}, {"UserData", "five9"}}, recording.context);
  std::int64_t after = seconds();

  Result<URL> url = ParseURL(address);
  ASSERT_TRUE(url) << address;
  EXPECT_EQ(url->Path, "/start");
  // The raw text shows that "+", "/" and "=" in the value are escaped; parsing the query below
  // must give them back.
  EXPECT_THAT(url->RawQuery, ::testing::StartsWith("auth=auth%2B%2F%3Dvalue&data="));
  EXPECT_THAT(url->RawQuery, ::testing::EndsWith("&x=1"));
  QueryValues query = ParseQuery(url->RawQuery);
  ASSERT_EQ(query["data"].size(), 1u);
  EXPECT_EQ(query["auth"], std::vector<std::string>{"auth+/=value"});

  nlohmann::json token = openToken(query["data"][0], *recording.context.tokenKey);
  ASSERT_TRUE(token.is_object()) << query["data"][0];
  std::int64_t timestamp = token.value("Timestamp", std::int64_t{0});
  EXPECT_GE(timestamp, before);
  EXPECT_LE(timestamp, after);
  // An ordered_json keeps the fields in the order they are added, whereas the parsed token has its
  // keys sorted. So the text is decrypted once more and compared as a string, which also fixes
  // field order and spacing. The timestamp is copied from the token, its range being checked
  // already.
  nlohmann::ordered_json expected;
  expected["Timestamp"] = timestamp;
  expected["EndpointID"] = "endpoint-7";
  expected["OsUserName"] = "jane doe";
  std::optional<std::string> plain =
      Decrypt(*DecodeBase64(query["data"][0]), *recording.context.tokenKey);
  EXPECT_EQ(plain, expected.dump());
}

TEST(BuildURL, Five9WithoutAUsableKeyAddsNothing) {
  RecordingContext recording;
  // The two keys take different ways out of addChatToken: with the 31-byte key encoding fails, and
  // with the null one it is never tried. The endpointID after five9 shows that the remaining
  // fields are still added.
  for (auto key : {MakeKey(31), std::shared_ptr<const TokenKey>()}) {
    recording.context.tokenKey = key;
    EXPECT_EQ(buildURL({{"URL", "https://chat.test/start?x=1"}, {"UserData", "five9,endpointID"}},
                       recording.context),
              "https://chat.test/start?endpointID=endpoint-7&x=1");
  }
}

}  // namespace
}  // namespace tellora::tray::commands
