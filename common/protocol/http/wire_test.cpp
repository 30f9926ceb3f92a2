/*
 * Pins the text rules of the wire format with small tables: header-name capitals, one-line values
 * and reason phrases. The functions that build whole messages are not called here.
 */
#include "common/protocol/http/wire.h"

#include <gtest/gtest.h>

namespace tellora::protocol::http {
namespace {

TEST(CanonicalHeaderKey, CapitalisesTheFirstLetterAndEachAfterADash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x-request-id", "X-Request-Id"},
      {"X-REQUEST-ID", "X-Request-Id"},
      {"content-type", "Content-Type"},
      {"vantrel-plugin-error-code", "Vantrel-Plugin-Error-Code"},
      {"Agent-Shutdown-Reason", "Agent-Shutdown-Reason"},
      {"etag", "Etag"},
      {"x--y-", "X--Y-"},
      {"1st-try", "1st-Try"},
      {"", ""},
  };
  for (const auto& [name, canonical] : cases) EXPECT_EQ(CanonicalHeaderKey(name), canonical);
}

TEST(OneLineValue, TurnsLineBreaksIntoBlanksAndTrimsTheEnds) {
  // Each break character becomes its own blank, so "\r\n" inside a value leaves two; trimming
  // comes afterwards, which is why "line\n" loses its blank again.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"  padded \t", "padded"},
      {"two\r\nlines", "two  lines"},
      {"line\n", "line"},
      {"\r\n", ""},
      {"inner  blanks stay", "inner  blanks stay"},
  };
  for (const auto& [value, line] : cases) EXPECT_EQ(OneLineValue(value), line) << value;
}

TEST(ReasonPhrase, GivesTheStandardPhraseOrNamesTheCode) {
  EXPECT_EQ(ReasonPhrase(200), "OK");
  EXPECT_EQ(ReasonPhrase(404), "Not Found");
  EXPECT_EQ(ReasonPhrase(500), "Internal Server Error");
  // A valid three-digit status with no standard phrase takes the fallback.
  EXPECT_EQ(ReasonPhrase(299), "status code 299");
}

}  // namespace
}  // namespace tellora::protocol::http
