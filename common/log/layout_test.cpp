/*
 * Checks the caller, date, text and JSON layouts against literal expected results. The text tests
 * build an entry with fixed fields through EntryWith, lay it out with TextLine and cut the message
 * back out with MessageOf, so these two helpers must agree on the level text. The entries hold
 * views, so a string passed in has to outlive its entry.
 */
#include "common/log/layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tellora::log::internal {
namespace {

using namespace std::chrono;

// A path with a single slash is kept whole, leading slash included. An empty file drops the line
// number too: 99 becomes 0.
TEST(LayoutTest, CallerKeepsTheLastTwoPathComponents) {
  struct Case {
    std::string_view file;
    unsigned line;
    std::string want;
  } cases[] = {
      {"/work/main/plugin/src/main.cpp", 42, "src/main.cpp:42"},
      {"src/main.cpp", 7, "src/main.cpp:7"},
      {"main.cpp", 7, "main.cpp:7"},
      {"/main.cpp", 3, "/main.cpp:3"},
      {"", 99, "????:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCaller(c.file, c.line), c.want) << c.file;
}

TEST(LayoutTest, DatesInUtc) {
  // Fractions are cut, not rounded: 123456789 ns gives .123456 in the text form, where rounding
  // would give .123457. The last case lies one second before the epoch, where the time count is
  // negative; dividing into days toward zero would put it on 1970/01/01.
  const sys_days day = year{2026} / December / 15;
  struct Case {
    system_clock::time_point when;
    std::string text;
    std::string rfc3339;
  } cases[] = {
      {day + 11h + 47min + 30s + 123456789ns, "2026/12/15 11:47:30.123456",
       "2026-12-15T11:47:30.123456789Z"},
      {day + 5s + 120ms, "2026/12/15 00:00:05.120000", "2026-12-15T00:00:05.12Z"},
      {day, "2026/12/15 00:00:00.000000", "2026-12-15T00:00:00Z"},
      {sys_days(year{1969} / December / 31) + 23h + 59min + 59s, "1969/12/31 23:59:59.000000",
       "1969-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextDate(c.when), c.text);
    EXPECT_EQ(Rfc3339Nano(c.when), c.rfc3339);
  }
}

TextEntry EntryWith(std::string_view message) {
  return {sys_days(year{2026} / December / 15),
          "host",
          "SERVICE",
          "txn",
          SourceLocation::current(),
          "INFO  ",
          message};
}

std::string MessageOf(const std::string& line) {
  // The level is INFO padded to six characters with one blank on either side, hence the three
  // blanks after the word.
  const std::string_view marker = " INFO   ";
  const auto at = line.find(marker);
  return at == std::string::npos ? "<no level>" : line.substr(at + marker.size());
}

TEST(LayoutTest, TextEscapesControlCharactersSoOneEntryStaysOneLine) {
  // The explicit length 5 keeps the NUL in the string. The csi literal is split because the 2
  // would otherwise be read as part of the hex escape.
  struct Case {
    std::string message;
    std::string written;  // the message as the line shows it, line break included
  } cases[] = {
      {"a\nb", "a\\nb\n"},
      {"a\rb", "a\\rb\n"},
      {"a\r\nb", "a\\r\\nb\n"},
      {"a\tb", "a\\tb\n"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m\n"},
      {std::string("nul\0!", 5), "nul\\x00!\n"},
      {"\x01\x07\x08\x0b\x0c\x1f", "\\x01\\x07\\x08\\x0b\\x0c\\x1f\n"},
      {"del\x7f", "del\\x7f\n"},
      {"next\xc2\x85line", "next\\u0085line\n"},  // C1 controls, as UTF-8
      {"csi\xc2\x9b"
       "2J",
       "csi\\u009b2J\n"},
      {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "ls\\u2028ps\\u2029\n"},  // Unicode line breaks
      {"ends\n", "ends\n"},  // a single final line break is the entry's own
      {"ends\n\n", "ends\\n\n"},
  };
  for (const auto& c : cases) {
    const std::string line = TextLine(EntryWith(c.message));
    EXPECT_EQ(MessageOf(line), c.written) << line;
  }
}

TEST(LayoutTest, AForgedEntryInsideAValueStaysInItsOwnLine) {
  const std::string forged =
      "yes\n2026/01/01 00:00:00.000000 host SERVICE txn src/main.cpp:1: INFO   forged";
  for (const std::string_view field : {"host", "service", "txn", "level", "message"}) {
    TextEntry entry = EntryWith("answer");
    if (field == "host") entry.host = forged;
    if (field == "service") entry.service = forged;
    if (field == "txn") entry.transaction_id = forged;
    if (field == "level") entry.level = forged;
    if (field == "message") entry.message = forged;
    const std::string line = TextLine(entry);
    // A single line break that is also the last character belongs to the entry, so the one in the
    // value was escaped. The search for the escaped text then shows that the value was not simply
    // dropped.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << field << ": " << line;
    EXPECT_EQ(line.back(), '\n') << field;
    EXPECT_NE(line.find("yes\\n2026/01/01"), std::string::npos) << field << ": " << line;
  }
}

TEST(LayoutTest, TextWithoutControlCharactersIsWrittenAsItIs) {
  // The neighbours of the escaped ranges must pass unchanged: U+00A0 follows the last C1 control,
  // and U+2027 and U+202A enclose U+2028 and U+2029.
  for (const std::string message :
       {"plain", "back\\slash \\n \\x1b", "Grüße, 日本語, العربية, emoji 🙂",
        "nbsp\xc2\xa0é", "quote \" and ' and %", "", "\xe2\x80\xa7 \xe2\x80\xaa"}) {
    EXPECT_EQ(MessageOf(TextLine(EntryWith(message))), message + "\n") << message;
  }
}

TEST(LayoutTest, JsonEscapesControlCharacters) {
  Event event;
  event.Date = sys_days(year{2026} / December / 15);
  event.LogLevel = "INFO";
  event.Message = "a\nb\rc\x1b[0m\td" + std::string("\0", 1) + "\x1f";
  const EventData none;
  Host host;
  host.Name = "host\nforged";
  Service service;
  service.Name = "SERVICE";
  Resource resource;
  resource.CorrelationID = "txn\r\nforged";
  const std::string line =
      JsonLine({SourceLocation::current(), &event, &none, &host, &service, &resource});
  // The first line break is the last character, so the message, host name and correlation ID added
  // none.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_TRUE(std::none_of(line.begin(), line.end() - 1, [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  })) << line;
  const auto parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["Event"]["Message"], event.Message);
}

}  // namespace
}  // namespace tellora::log::internal
