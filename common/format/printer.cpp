/*
 * Renders values one call at a time into a shared output string, under the directive last given to
 * SetSpec. Each value method checks whether the verb suits its type, then either builds the text
 * and hands it to Pad, or writes the mistake form through BadVerb. Composite values arrive as
 * Open, elements with separators, and Close; the directive stays in force between them, so width
 * and verb apply to the elements, not to the whole.
 */
#include "common/format/printer.h"

#include <string_view>

#include "common/format/numbers.h"
#include "common/format/values.h"

namespace tellora::fmt::internal {

namespace {

bool IsOneOf(char verb, std::string_view verbs) {
  return verb != 0 && verbs.find(verb) != std::string_view::npos;
}

std::string Hex(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
  }
  return out;
}

// The first `count` characters of `text`.
std::string_view Truncate(std::string_view text, int count) {
  std::size_t i = 0;
  for (int seen = 0; i < text.size(); ++i) {
    // Only bytes that begin a character are counted, so the cut falls just before character number
    // count and never splits a UTF-8 sequence.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, i);
}

}  // namespace

// Calls back into the method that rejected the verb, now under v, which those methods accept, so
// the recursion ends after one level. Flags and width stay in force, hence %!d(string=   hi) for
// %5d. The directive must be restored because later elements of the same list or record still use
// it.
template <class F>
void FormatState::BadVerb(std::string_view type, F print) {
  out_ += "%!";
  out_ += spec_.verb_text;
  out_ += '(';
  out_ += type;
  out_ += '=';
  const Spec saved = spec_;
  spec_.verb = 'v';
  spec_.verb_text = "v";
  print();
  spec_ = saved;
  out_ += ')';
}

// Numbers pass false because their zeros were already placed after the sign; whatever gap remains
// gets spaces.
void FormatState::Pad(std::string_view text, bool zeros_allowed) {
  const int missing = spec_.has_width ? spec_.width - RuneCount(text) : 0;
  if (missing <= 0) {
    out_ += text;
    return;
  }
  const std::string fill(static_cast<std::size_t>(missing),
                         spec_.zero && zeros_allowed && !spec_.minus ? '0' : ' ');
  out_ += spec_.minus ? std::string(text) + fill : fill + std::string(text);
}

void FormatState::Bool(bool value) {
  if (IsOneOf(spec_.verb, "tv")) return Pad(value ? "true" : "false");
  BadVerb("bool", [&] { Bool(value); });
}

void FormatState::Integer(std::uint64_t magnitude, bool negative, std::string_view type) {
  if (IsOneOf(spec_.verb, "vdboOxX")) return Pad(IntegerText(magnitude, negative, spec_), false);
  // Capping at one past the last code point keeps the narrowing cast from wrapping: 0x100000041
  // would otherwise turn into the letter A. EncodeRune then replaces the capped value with U+FFFD.
  const char32_t rune =
      negative ? 0xfffd : static_cast<char32_t>(std::min<std::uint64_t>(magnitude, 0x110000));
  if (spec_.verb == 'c') return Pad(EncodeRune(rune));
  if (spec_.verb == 'q') return Pad(QuoteRune(rune));
  BadVerb(type, [&] { Integer(magnitude, negative, type); });
}

void FormatState::Signed(std::int64_t value, std::string_view type) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic avoids overflow for the smallest value, whose magnitude,
  // 9223372036854775808, does not fit in int64_t.
  const auto magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  Integer(magnitude, negative, type);
}

void FormatState::Unsigned(std::uint64_t value, std::string_view type) {
  Integer(value, false, type);
}

void FormatState::Float(double value, int bits, std::string_view type) {
  if (!IsOneOf(spec_.verb, "vgGeEfF")) return BadVerb(type, [&] { Float(value, bits, type); });
  Pad(FloatText(value, bits, spec_), false);
}

void FormatState::Text(std::string_view text, std::string_view type) {
  // Cutting before quoting or hex conversion makes precision count source characters, so %.1x of
  // "hi" gives 68.
  if (spec_.has_precision) text = Truncate(text, spec_.precision);
  switch (spec_.verb) {
    case 'v':
    case 's':
      return Pad(text);
    case 'q':
      return Pad(Quote(text));
    case 'x':
    case 'X':
      return Pad(Hex(text, spec_.verb == 'X'));
    default:
      BadVerb(type, [&] { Text(text, type); });
  }
}

void FormatState::Nil() {
  if (IsOneOf(spec_.verb, "vs")) return Pad("<nil>");
  out_ += "%!";
  out_ += spec_.verb_text;
  out_ += "(<nil>)";
}

// Under x and X the bytes of the written form are shown in hex, not the count.
void FormatState::Duration(std::chrono::nanoseconds span) {
  // Integer verbs show the count of nanoseconds; the text verbs the written form.
  if (IsOneOf(spec_.verb, "dboOc")) return Signed(span.count(), "duration");
  if (IsOneOf(spec_.verb, "vsqxX")) return Text(DurationText(span), "duration");
  BadVerb("duration", [&] { Duration(span); });
}

void FormatState::Time(std::chrono::sys_time<std::chrono::nanoseconds> when) {
  Text(TimeText(when), "time");
}

void FormatState::Open(Composite kind) {
  out_ += kind == Composite::kList ? "[" : kind == Composite::kMap ? "map[" : "{";
}

void FormatState::Close(Composite kind) { out_ += kind == Composite::kRecord ? "}" : "]"; }

void FormatState::Separator() { out_ += ' '; }

void FormatState::KeyEnd() { out_ += ':'; }

void FormatState::FieldName(std::string_view name) {
  if (!spec_.plus_v) return;
  out_ += name;
  out_ += ':';
}

}  // namespace tellora::fmt::internal
