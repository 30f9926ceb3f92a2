/*
 * Decodes short JSON texts into the record Outer, whose fields cover the kinds the decoder tells
 * apart, and compares either the whole record or the exact error text. Two tables drive most of
 * it: DecodeOk starts from the filled record of Before, so that kept fields show, and DecodeError
 * from an empty one. The tests after them cover key folding, the exact-preferred rule and the two
 * parse functions, whose results are also held against nlohmann's own parser.
 */
#include "common/json/decode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tellora::json {
namespace {

struct Inner {
  std::string Name;
  bool On = false;
  bool operator==(const Inner&) const = default;
};

// Must sit in the namespace of its record: the Record concept and DecodeValue find it by
// argument-dependent lookup. The same goes for the from_json functions below.
void DecodeFields(Decoder& d, Inner& inner) { d.Field("name", inner.Name).Field("on", inner.On); }

// Keeps the raw JSON text it was given, null included.
struct Raw {
  std::string text;
  bool operator==(const Raw&) const = default;
};
// dump() writes JSON, so a string keeps its quotes and a null becomes the text "null". With no
// DecodeFields for Raw, DecodeValue takes its from_json branch.
void from_json(const Json& j, Raw& raw) { raw.text = j.dump(); }

// Accepts strings only, by throwing like most nlohmann conversions do.
struct Strict {
  std::string text;
  bool operator==(const Strict&) const = default;
};
// get<std::string> throws for any other JSON type, null included; DecodeValue turns that into an
// error carrying the library's message.
void from_json(const Json& j, Strict& strict) { strict.text = j.get<std::string>(); }

// The three integers differ in width and sign, so that each range check has a field to fail on.
// The defaulted comparison covers every field, so a new one is checked without further work.
struct Outer {
  Inner In;
  int Count = 0;
  std::int64_t Big = 0;
  std::uint8_t Small = 0;
  std::vector<std::string> Tags;
  std::map<std::string, std::string> Labels;
  std::vector<Inner> Items;
  Raw RawValue;
  Strict StrictValue;
  bool operator==(const Outer&) const = default;
};

// The order counts when several fields are wrong: the first failing Field call stops the rest, so
// an error in "in" hides one in "count".
void DecodeFields(Decoder& d, Outer& o) {
  d.Field("in", o.In)
      .Field("count", o.Count)
      .Field("big", o.Big)
      .Field("small", o.Small)
      .Field("tags", o.Tags)
      .Field("labels", o.Labels)
      .Field("items", o.Items)
      .Field("raw", o.RawValue)
      .Field("strict", o.StrictValue);
}

// Every case decodes into this record, so untouched fields show up as kept.
Outer Before() {
  Outer o;
  o.In = {"keep", true};
  o.Count = 7;
  o.Tags = {"old"};
  o.Labels = {{"a", "1"}};
  o.Items = {{"first", true}};
  return o;
}

// `change` is a plain function pointer, so the lambdas in the table can't capture anything. `name`
// becomes part of the gtest name and must be unique, with letters and digits only.
struct Case {
  std::string name;
  std::string text;
  void (*change)(Outer&);
};
// gtest finds this by argument-dependent lookup and shows the JSON text instead of the object's
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

class DecodeOk : public testing::TestWithParam<Case> {};

// Both records start from Before(), and `change` states only the difference, so a field altered by
// mistake fails the comparison.
TEST_P(DecodeOk, FillsTheRecord) {
  Outer got = Before();
  auto status = Decode(GetParam().text, got);
  ASSERT_TRUE(status) << status.error().Text();
  Outer want = Before();
  GetParam().change(want);
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeOk,
    testing::Values(
        Case{"EmptyObjectChangesNothing", "{}", [](Outer&) {}},
        Case{"AllKinds",
             R"({"in":{"name":"n","on":false},"count":-3,"big":9223372036854775807,"small":255,
                 "tags":["x","y"],"labels":{"b":"2"},"raw":"Debug","strict":"s"})",
             [](Outer& o) {
               // The numbers in this case sit at the upper edges: 9223372036854775807 is the
               // largest int64_t and 255 the largest uint8_t.
               o.In = {"n", false};
               o.Count = -3;
               o.Big = INT64_MAX;
               o.Small = 255;
               o.Tags = {"x", "y"};
               o.Labels["b"] = "2";  // maps gain entries, old ones stay
               o.RawValue.text = R"("Debug")";
               o.StrictValue.text = "s";
             }},
        Case{"TrailingTextIgnored", R"({"count":1} {"count":2} not json at all)",
             [](Outer& o) { o.Count = 1; }},
        Case{"KeysMatchRegardlessOfCase", R"({"IN":{"NaMe":"z"},"COUNT":2})",
             [](Outer& o) {
               // In.On isn't in the text and keeps the true from Before.
               o.In.Name = "z";
               o.Count = 2;
             }},
        // U+017F (long s) folds to "s", as in Go's reader.
        Case{"KeysFoldLikeGos", R"({"\u017fmall":4,"tag\u017f":["k"]})",
             [](Outer& o) {
               o.Small = 4;
               o.Tags = {"k"};
             }},
        Case{"KeysEqualIgnoringCaseInAMapAreTwoEntries", R"({"labels":{"b":"2","B":"3"}})",
             [](Outer& o) {
               // Map keys aren't folded, so "b" and "B" both arrive, next to the "a" that was
               // there before.
               o.Labels["b"] = "2";
               o.Labels["B"] = "3";
             }},
        Case{"UnknownKeysEqualIgnoringCaseAreIgnored", R"({"other":1,"OTHER":2,"count":3})",
             [](Outer& o) { o.Count = 3; }},
        Case{"UnknownKeysIgnored", R"({"other":{"x":[1]},"count":3})",
             [](Outer& o) { o.Count = 3; }},
        Case{"NestedRecordMergesIntoTheField", R"({"in":{"on":false}})",
             [](Outer& o) { o.In.On = false; }},
        Case{"ListElementsDecodeIntoExistingOnes", R"({"items":[{"name":"f"},{"on":true}]})",
             [](Outer& o) {
               // The first element was {"first", true} and only its name is replaced. The second
               // is newly made by the resize, so its name is empty.
               o.Items = {{"f", true}, {"", true}};
             }},
        Case{"NullKeepsScalarsAndRecordsAndEmptiesContainers",
             R"({"in":null,"count":null,"tags":null,"labels":null})",
             [](Outer& o) {
               // In and Count are also null in the text but stay as they were; only the containers
               // change.
               o.Tags.clear();
               o.Labels.clear();
             }},
        Case{"NullReachesOwnConversions", R"({"raw":null})",
             [](Outer& o) { o.RawValue.text = "null"; }}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

struct ErrorCase {
  std::string name;
  std::string text;
  std::string error;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class DecodeError : public testing::TestWithParam<ErrorCase> {};

// The record's content after a failure isn't checked: fields decoded before the error may already
// have changed.
TEST_P(DecodeError, NamesFieldAndTypes) {
  Outer got;
  auto status = Decode(GetParam().text, got);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Text(), GetParam().error);
}

// A key repeated byte for byte is refused while parsing, before any field is known, so its message
// names no field and it fails even under unknown keys. Keys differing only in case are caught when
// a field is looked up. The object is sorted by bytes, so "NAME" comes before "name" whatever
// their order in the text, and the later one is reported as the duplicate. List elements add no
// index to the path, but map entries add their key, as in labels.k.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeError,
    testing::Values(
        ErrorCase{"NumberIntoText", R"({"in":{"name":5}})",
                  "cannot decode number into field in.name of type text"},
        ErrorCase{"StringIntoBoolean", R"({"in":{"on":"yes"}})",
                  "cannot decode string into field in.on of type boolean"},
        ErrorCase{"StringIntoInteger", R"({"count":"3"})",
                  "cannot decode string into field count of type integer"},
        ErrorCase{"FractionIntoInteger", R"({"count":1.5})",
                  "cannot decode number 1.5 into field count of type integer"},
        ErrorCase{"FloatLiteralIntoInteger", R"({"count":2.0})",
                  "cannot decode number 2.0 into field count of type integer"},
        ErrorCase{"TooLargeForInteger", R"({"count":2147483648})",
                  "cannot decode number 2147483648 into field count of type integer"},
        ErrorCase{"TooLargeFor64Bits", R"({"big":9223372036854775808})",
                  "cannot decode number 9223372036854775808 into field big of type 64-bit integer"},
        ErrorCase{"NegativeIntoUnsigned", R"({"small":-1})",
                  "cannot decode number -1 into field small of type unsigned 8-bit integer"},
        ErrorCase{"StringIntoList", R"({"tags":"a"})",
                  "cannot decode string into field tags of type list of text"},
        ErrorCase{"WrongListElement", R"({"tags":["a",1]})",
                  "cannot decode number into field tags of type text"},
        ErrorCase{"ArrayIntoMap", R"({"labels":[]})",
                  "cannot decode array into field labels of type map of text to text"},
        ErrorCase{"WrongMapValue", R"({"labels":{"k":true}})",
                  "cannot decode boolean into field labels.k of type text"},
        ErrorCase{"BooleanIntoRecord", R"({"in":true})",
                  "cannot decode boolean into field in of type record"},
        ErrorCase{"TopLevelArray", "[1]", "cannot decode array into value of type record"},
        ErrorCase{"OwnConversionThrows", R"({"strict":1})",
                  "cannot decode number into field strict: type must be string, but is number"},
        // Readers that keep the first or the last of such keys would read different records.
        ErrorCase{"KeysEqualIgnoringCase", R"({"Count":1,"count":2})",
                  R"(duplicate key "count" for field count: also given as "Count")"},
        ErrorCase{"KeysEqualIgnoringCaseInANestedRecord",
                  R"({"items":[{},{"name":"a","NAME":"b"}]})",
                  R"(duplicate key "name" for field items.name: also given as "NAME")"},
        ErrorCase{"KeysThatFoldAlike", R"({"small":1,"\u017fmall":2})",
                  "duplicate key \"\u017fmall\" for field small: also given as \"small\""},
        ErrorCase{"KeyGivenTwice", R"({"count":1,"count":2})", R"(duplicate key "count")"},
        ErrorCase{"KeyGivenTwiceInAMap", R"({"labels":{"a":"1","b":"2","a":"3"}})",
                  R"(duplicate key "a")"},
        ErrorCase{"UnknownKeyGivenTwice", R"({"other":[{"x":1,"x":1}]})", R"(duplicate key "x")"},
        ErrorCase{"FirstErrorWins", R"({"in":{"name":1},"count":"x"})",
                  "cannot decode number into field in.name of type text"}),
    [](const testing::TestParamInfo<ErrorCase>& test) { return test.param.name; });

// Outer has no field name with a "k", which the Kelvin sign needs.
struct Kinded {
  std::string Kind;
};
void DecodeFields(Decoder& d, Kinded& k) { d.Field("kind", k.Kind); }

TEST(Decode, TheKelvinSignFoldsToK) {
  Kinded got;
  ASSERT_TRUE(Decode(R"({"\u212aind":"x"})", got));
  EXPECT_EQ(got.Kind, "x");
  // Both keys fold to "kind" although one is two bytes longer, so the comparison can't start by
  // comparing lengths.
  EXPECT_FALSE(Decode(R"({"kind":"a","\u212aIND":"b"})", got));
  // This key folds to "kindly", which only begins like the field name; it is unknown and causes no
  // clash.
  EXPECT_TRUE(Decode(R"({"kind":"a","\u212aindly":"b"})", got));
  EXPECT_EQ(got.Kind, "a");
}

// Files written for us: the key spelled as the field wins, at every level, else the first that
// matches; a key given twice is still refused.
TEST(Decode, ExactPreferredTakesTheKeySpelledAsTheField) {
  Outer got;
  // "COUNT" and "Count" sort before "count", so taking the first match would give 3 or, nested,
  // "low".
  ASSERT_TRUE(Decode(R"({"COUNT":3,"Count":1,"count":2,"in":{"NAME":"low","name":"exact"}})", got,
                     KeyMatch::kExactPreferred));
  EXPECT_EQ(got.Count, 2);
  EXPECT_EQ(got.In.Name, "exact");
  // Without an exact key the first match in byte order wins: "COUNT" sorts before "cOUNT".
  ASSERT_TRUE(Decode(R"({"COUNT":3,"cOUNT":4})", got, KeyMatch::kExactPreferred));
  EXPECT_EQ(got.Count, 3);
  // The parser refuses this before the match rule is ever consulted.
  EXPECT_FALSE(Decode(R"({"Count":1,"Count":2})", got, KeyMatch::kExactPreferred));
}

TEST(ParseFirstValue, MalformedOrMissingJsonIsAnError) {
  for (std::string text : {"", "   ", R"({"count":)", "{'a':1}", "nope"}) {
    auto parsed = ParseFirstValue(text);
    ASSERT_FALSE(parsed) << text;
    // Only the prefix is compared, since the rest is the library's own wording.
    EXPECT_TRUE(parsed.error().Text().starts_with("malformed JSON: ")) << parsed.error().Text();
  }
}

TEST(ParseWholeValue, RefusesNestingDeeperThanTheLimitInBothForms) {
  // Wraps a 1 in `depth` containers: depth 2 with brackets gives "[[1]]".
  const auto nested = [](int depth, std::string_view open, std::string_view close) {
    std::string text;
    for (int level = 0; level < depth; ++level) text += open;
    text += "1";
    for (int level = 0; level < depth; ++level) text += close;
    return text;
  };
  for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{R"({"a":)", "}"}}) {
    for (const auto parse : {&ParseWholeValue, &ParseFirstValue}) {
      const auto atLimit = parse(nested(kMaxDepth, open, close));
      ASSERT_TRUE(atLimit) << atLimit.error().Text();
      // One level more, 65, is the smallest depth that must fail; together with the case above it
      // pins the limit exactly.
      const auto beyond = parse(nested(kMaxDepth + 1, open, close));
      ASSERT_FALSE(beyond);
      EXPECT_EQ(beyond.error().Text(), "malformed JSON: nested deeper than 64 levels");
      // Unclosed, as a flood of garbage would send it: refused at the limit, not at the end.
      EXPECT_FALSE(parse(std::string(100000, open[0])));
    }
  }
  // Depth is nesting, not the count of containers met.
  std::string siblings = "[";
  // Adds 128 elements of two arrays each. With the outer one that is 257 containers but never more
  // than 3 open at once, so a depth that wasn't lowered at each end would fail here.
  for (int i = 0; i < 2 * kMaxDepth; ++i) siblings += i == 0 ? "[[1]]" : ",[[1]]";
  siblings += "]";
  EXPECT_TRUE(ParseWholeValue(siblings));
}

TEST(ParseWholeValue, ReadsWhatTheLibrarysOwnParserReads) {
  // The texts must avoid repeated keys and nesting beyond kMaxDepth, the two things this parser
  // refuses and the library accepts. The two long numbers are the largest uint64_t and the
  // smallest int64_t.
  for (std::string text : {R"({"a":[1,-2,3.5e2,true,null,"\u00e9\n"],"b":{"c":{}},"d":[]})",
                           "18446744073709551615", "-9223372036854775808", R"("x")", "{",
                           R"({"a":1,})", "[1 2]", "\"open", "tru", "01", "{} x"}) {
    const auto ours = ParseWholeValue(text);
    try {
      // Throws for the malformed texts, which moves the check to the catch block; there the
      // message must be the library's own apart from its tag.
      const Json theirs = Json::parse(text);
      ASSERT_TRUE(ours) << text << ": " << ours.error().Text();
      EXPECT_EQ(*ours, theirs) << text;
    } catch (const Json::exception& e) {
      ASSERT_FALSE(ours) << text;
      EXPECT_EQ(ours.error().Text(), "malformed JSON: " + ExceptionText(e)) << text;
    }
  }
}

TEST(ParseWholeValue, AllowsOnlyWhiteSpaceAfterTheValue) {
  // White space before the value is allowed too, as " 7 " shows.
  for (std::string text : {"{} ", "[1]\n\t", "\"x\"", " 7 "}) {
    EXPECT_TRUE(ParseWholeValue(text)) << text;
  }
  for (std::string text : {"{} x", "{}{}", "[1] [2]", "7 8", "", "{"}) {
    auto parsed = ParseWholeValue(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_TRUE(parsed.error().Text().starts_with("malformed JSON: ")) << parsed.error().Text();
    EXPECT_EQ(parsed.error().Text().find("[json.exception"), std::string::npos);
  }
  Outer record;
  EXPECT_TRUE(Decode(R"({"count": 2} trailing)", record)) << "the lenient form keeps its leniency";
  EXPECT_EQ(record.Count, 2);
  // Fails while parsing, so nothing is decoded and the record keeps its 2 until the next call sets
  // 3.
  EXPECT_FALSE(DecodeWhole(R"({"count": 3} trailing)", record));
  EXPECT_TRUE(DecodeWhole(R"({"count": 3})"
                          "\n",
                          record));
  EXPECT_EQ(record.Count, 3);
}

}  // namespace
}  // namespace tellora::json
