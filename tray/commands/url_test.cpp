#include "tray/commands/url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tellora::tray::commands {
namespace {

using ::testing::HasSubstr;

TEST(ParseURL, KeepsEveryPieceAsWritten) {
  struct Case {
    std::string text;
    std::string scheme, authority, path, query, fragment;
  };
  const std::vector<Case> cases = {
      {"https://x.test/p?b=2&a=1#top", "https", "x.test", "/p", "b=2&a=1", "top"},
      {"HTTP://Example.com/a b?z=1&a=2", "HTTP", "Example.com", "/a b", "z=1&a=2", ""},
      {"https://user:pa%20ss@h.test:8443", "https", "user:pa%20ss@h.test:8443", "", "", ""},
      {"http://[::1%25eth0]:80/x", "http", "[::1%25eth0]:80", "/x", "", ""},
      {"mailto:help@desk.test?subject=a:b", "mailto", "", "help@desk.test", "subject=a:b", ""},
      {"/relative/path?q", "", "", "/relative/path", "q", ""},
      {"///triple", "", "", "///triple", "", ""},
      {"http:///no-host", "http", "", "/no-host", "", ""},
      {"http://h.test/caf%C3%A9?x=%zz", "http", "h.test", "/caf%C3%A9", "x=%zz", ""},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    Result<URL> url = ParseURL(c.text);
    ASSERT_TRUE(url) << c.text << ": " << url.error().Text();
    EXPECT_EQ(url->Scheme, c.scheme) << c.text;
    EXPECT_EQ(url->Authority, c.authority) << c.text;
    EXPECT_EQ(url->Path, c.path) << c.text;
    EXPECT_EQ(url->RawQuery, c.query) << c.text;
    EXPECT_EQ(url->Fragment, c.fragment) << c.text;
    EXPECT_EQ(url->String(), c.text);
  }
}

TEST(ParseURL, RejectsMalformedAddresses) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"://x.test", "missing protocol scheme"},
      {"1a:b", "first path segment in URL cannot contain colon"},
      {"http://x.test/\x01", "invalid control character"},
      {"http://x.test/a\x7f", "invalid control character"},
      {"http://x.test/%zz", "invalid URL escape \"%zz\""},
      {"http://x.test/%4", "invalid URL escape \"%4\""},
      {"http://x.test/#%g1", "invalid URL escape \"%g1\""},
      {"http://x.test:80a/", "invalid port \":80a\" after host"},
      {"http://[::1/", "missing ']' in host"},
      {"http://[::1]x/", "invalid port \"x\" after host"},
      {"http://x y.test/", "invalid character \" \" in host name"},
      {"http://x%41.test/", "invalid URL escape \"%41\""},
      {"http://us{er@x.test/", "invalid userinfo"},
      {"http://us%zzer@x.test/", "invalid URL escape \"%zz\""},
  };
  for (const Case& c : cases) {
    Result<URL> url = ParseURL(c.text);
    ASSERT_FALSE(url) << c.text;
    EXPECT_THAT(url.error().Text(), HasSubstr(c.reason)) << c.text;
    EXPECT_THAT(url.error().Text(), ::testing::StartsWith("parse \"")) << c.text;
  }
}

TEST(ParseURL, AcceptsLenientForms) {
  for (const char* text :
       {"a:b/c:d", "http://h.test:/", "http://caf\xc3\xa9.test/", "http://h%C3%A9.test/",
        "http://a!$&'()*+,;=b/", "http://[fe80::1%25en0]/"}) {
    EXPECT_TRUE(ParseURL(text)) << text;
  }
}

TEST(Query, ParseDropsPairsThatDoNotDecode) {
  QueryValues values = ParseQuery("b=2&a=1&&a=x+y%21&bad=%zz&semi=1;2&noval&=empty");
  QueryValues expected = {{"a", {"1", "x y!"}}, {"b", {"2"}}, {"noval", {""}}, {"", {"empty"}}};
  EXPECT_EQ(values, expected);
}

TEST(Query, EncodeSortsByNameAndKeepsValueOrder) {
  QueryValues values = {{"z", {"2", "1"}}, {"a b", {"x y"}}, {"A", {"+/=&?#%~._-"}}};
  EXPECT_EQ(EncodeQuery(values), "A=%2B%2F%3D%26%3F%23%25~._-&a+b=x+y&z=2&z=1");
  EXPECT_EQ(EncodeQuery({}), "");
}

TEST(Query, EscapeRoundTrips) {
  const std::string text = "Grüße, ~user_1-2.3 +/=\x01";
  EXPECT_EQ(QueryEscape(text), "Gr%C3%BC%C3%9Fe%2C+~user_1-2.3+%2B%2F%3D%01");
  Result<std::string> back = QueryUnescape(QueryEscape(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, text);
  EXPECT_FALSE(QueryUnescape("50%"));
  EXPECT_FALSE(QueryUnescape("%g0"));
}

}  // namespace
}  // namespace tellora::tray::commands
