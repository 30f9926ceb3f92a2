/*
 * Holds the streaming writer to nlohmann's dump, byte for byte. Single strings, listed and random,
 * pass through both sides and are compared; whole documents are compared with a fixed text or with
 * an ordered nlohmann tree dumped at the same indent. Each check uses a fresh writer, since depth
 * and pending commas carry over from call to call and Take moves the text out.
 */
#include "common/json/writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

namespace tellora::json {
namespace {

std::string Reference(const std::string& text) {
  // These are the arguments the writer's own fallback uses, so the comparison really tests its
  // shortcut: a string copied unchanged that dump would have escaped or repaired shows up as a
  // difference.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Written(const std::string& text) {
  Writer w;
  w.String(text);
  return w.Take();
}

TEST(JsonWriter, StringsComeOutAsNlohmannWritesThem) {
  // The control-character case passes its length because a leading NUL would otherwise end it. The
  // last case is valid: U+00A0, U+D7FF and U+10FFFF sit right at the edges of the accepted ranges.
  const std::string cases[] = {
      "", "plain", "quote \" and back\\slash", "\n\t\r\b\f", std::string("\0\x01\x1f", 3), "\x7f",
      "é, 日本, 😀",
      // invalid UTF-8: lone bytes, cut sequences, overlong forms, surrogates, past U+10FFFF
      "\xff", "a\xc3", "\xc0\xaf", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
      "\xf0\x9f\x98", "ok \xe2\x82 then \" quote", "\xc2\xa0\xed\x9f\xbf\xf4\x8f\xbf\xbf"};
  for (const auto& text : cases) EXPECT_EQ(Written(text), Reference(text)) << text;
}

// Random byte strings drawn mostly from the bytes that make or break UTF-8 sequences.
TEST(JsonWriter, RandomBytesComeOutAsNlohmannWritesThem) {
  // A fixed seed lets a failing round come up again on the next run.
  std::mt19937 random(20261216);
  // Bytes such as 8f, 90, 9f and a0 are the limits that the second byte must respect after e0, ed,
  // f0 or f4.
  const std::string alphabet =
      "ab\"\\\n\x01\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc1\xc2\xdf\xe0\xe1\xed\xee\xef\xf0\xf1\xf4"
      "\xf5\xff";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 8);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += alphabet[pick(random)];
    // ASSERT ends the test at the first mismatch instead of reporting thousands, and PrintToString
    // keeps unprintable bytes readable.
    ASSERT_EQ(Written(text), Reference(text)) << ::testing::PrintToString(text);
  }
}

TEST(JsonWriter, DocumentsGetTheirCommasAndNothingElse) {
  Writer w;
  w.BeginObject();
  w.Key("Events");
  w.BeginArray();
  for (int i = 0; i < 2; ++i) {
    w.BeginObject();
    w.Key("Date");
    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 alone
    // doesn't fit a long long.
    w.Int(i == 0 ? -9223372036854775807LL - 1 : 42);
    w.Key("IsNew");
    w.Bool(i == 0);
    w.Key("Replies");
    w.Null();
    w.Key("Parameters");
    w.BeginObject();
    w.EndObject();
    w.EndObject();
  }
  w.EndArray();
  w.Key("Empty");
  w.BeginArray();
  w.EndArray();
  w.Key("Name");
  w.String("x");
  w.EndObject();
  EXPECT_EQ(w.Take(),
            R"({"Events":[{"Date":-9223372036854775808,"IsNew":true,"Replies":null,)"
            R"("Parameters":{}},{"Date":42,"IsNew":false,"Replies":null,"Parameters":{}}],)"
            R"("Empty":[],"Name":"x"})");
}

// One document with every kind of value and container, empty and filled, nested, written
// both ways at each indent.
TEST(JsonWriter, IndentedDocumentsComeOutAsNlohmannWritesThem) {
  using Ordered = nlohmann::ordered_json;
  // The ordered variant keeps insertion order, so "b" stays ahead of "a"; plain nlohmann::json
  // would sort the keys and differ from the writer.
  Ordered reference = Ordered::object();
  reference["Map"] = Ordered::object();
  reference["Map"]["b"] = 2;
  reference["Map"]["a \"q\""] = "x\xff";
  reference["EmptyMap"] = Ordered::object();
  reference["List"] = Ordered::array({Ordered::array(), Ordered::object(), nullptr, true, -1});
  reference["Nested"] = Ordered::array({Ordered::array({Ordered::array({"deep"})})});
  reference["Last"] = nullptr;
  for (int indent : {0, 2, 4}) {
    Writer w(indent);
    w.BeginObject();
    w.Key("Map");
    w.BeginObject();
    w.Key("b");
    w.Int(2);
    w.Key("a \"q\"");
    w.String("x\xff");
    w.EndObject();
    w.Key("EmptyMap");
    w.BeginObject();
    w.EndObject();
    w.Key("List");
    w.BeginArray();
    w.BeginArray();
    w.EndArray();
    w.BeginObject();
    w.EndObject();
    w.Null();
    w.Bool(true);
    w.Int(-1);
    w.EndArray();
    w.Key("Nested");
    w.BeginArray();
    w.BeginArray();
    w.BeginArray();
    w.String("deep");
    w.EndArray();
    w.EndArray();
    w.EndArray();
    w.Key("Last");
    w.Null();
    w.EndObject();
    // The writer's 0 means compact, but dump(0) would still break lines, so 0 is mapped to -1.
    EXPECT_EQ(w.Take(), reference.dump(indent == 0 ? -1 : indent, ' ', false,
                                       Ordered::error_handler_t::replace))
        << indent;
  }
  Writer scalar(2);
  scalar.Int(7);
  EXPECT_EQ(scalar.Take(), "7") << "a lone value has no line break";
}

}  // namespace
}  // namespace tellora::json
