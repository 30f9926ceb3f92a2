/*
 * Turns integers and floating-point numbers into text for one directive. Integers arrive as
 * magnitude and sign, become digits in the verb's base, and then gain leading zeros, a prefix and
 * the sign. Floats take one of two routes: the shortest round-trip digits laid out by hand, or
 * snprintf when a precision or an e or f verb asks for it. Zero fill happens here, while filling
 * with spaces is left to the caller.
 */
#include "common/format/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tellora::fmt::internal {

namespace {

int BaseOf(char verb) {
  switch (verb) {
    case 'b':
      return 2;
    case 'o':
    case 'O':
      return 8;
    case 'x':
    case 'X':
      return 16;
    default:
      return 10;
  }
}

// The loop yields the lowest digit first, so each one goes in at the front. Testing after the body
// makes 0 come out as "0" rather than as nothing.
std::string Digits(std::uint64_t magnitude, int base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), digits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  return out;
}

// Expects digits already filled with zeros: under # an octal number that starts with 0 needs no
// extra one, so %#o of 8 gives 010 and %#08o gives 00000010.
std::string Prefix(const Spec& spec, int base, const std::string& digits) {
  std::string prefix;
  if (spec.sharp && base == 2) prefix = "0b";
  if (spec.sharp && base == 8 && digits[0] != '0') prefix = "0";
  if (spec.sharp && base == 16) prefix = spec.verb == 'X' ? "0X" : "0x";
  if (spec.verb == 'O') prefix = "0o";
  return prefix;
}

std::string Sign(bool negative, const Spec& spec) {
  if (negative) return "-";
  if (spec.plus) return "+";
  if (spec.space) return " ";
  return "";
}

// Shortest round-trip digits and the decimal exponent of the first one.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Needs a finite value, since the parsing relies on an exponent part. With bits at 32 the value is
// narrowed first, so 0.1f yields the digit 1 and exponent -1 rather than the long digits of its
// double. For example, 1.5e-07 becomes digits "15" and exponent -7.
Decimal ShortestDigits(double value, int bits) {
  char buffer[64];
  auto result = bits == 32 ? std::to_chars(buffer, buffer + sizeof buffer,
                                           static_cast<float>(value), std::chars_format::scientific)
                           : std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);
  Decimal decimal;
  if (!text.empty() && text[0] == '-') {
    decimal.negative = true;
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') decimal.digits += c;
  }
  decimal.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return decimal;
}

std::string ExponentForm(const Decimal& d, bool upper) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  out += upper ? 'E' : 'e';
  out += d.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out += '0';
  return out + std::to_string(magnitude);
}

// Positions outside the stored digits read as zero, which fills both ends: digit 1 with exponent 5
// gives 100000, and with exponent -4 the point is -3, giving 0.0001.
std::string FixedForm(const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  const int point = d.exponent + 1;  // digits before the decimal point
  auto digit = [&](int i) { return i >= 0 && i < count ? d.digits[i] : '0'; };
  std::string out;
  if (point <= 0) out = "0";
  for (int i = 0; i < point; ++i) out += digit(i);
  if (count > point) {
    out += '.';
    for (int i = point; i < count; ++i) out += digit(i);
  }
  return out;
}

std::string Printf(const char* format, int precision, double value) {
  // The largest finite double has 309 digits before the point in %f form, so the extra room covers
  // those, the point and the terminator on top of the precision.
  std::vector<char> buffer(static_cast<std::size_t>(precision) + 400);
  const int n = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
  return std::string(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string FloatDigits(double value, int bits, const Spec& spec) {
  const char verb = spec.verb == 'v' ? 'g' : spec.verb;
  const bool upper = verb == 'G' || verb == 'E';
  // The sign is removed here because FloatText puts it back in front of any zero fill.
  const double magnitude = std::fabs(value);
  if ((verb == 'g' || verb == 'G') && !spec.has_precision) {
    return ShortestFloat(magnitude, bits, upper);
  }
  const int precision = spec.has_precision ? spec.precision : 6;
  switch (verb) {
    case 'e':
      return Printf("%.*e", precision, magnitude);
    case 'E':
      return Printf("%.*E", precision, magnitude);
    case 'g':
      return Printf("%.*g", precision, magnitude);
    case 'G':
      return Printf("%.*G", precision, magnitude);
    default:
      return Printf("%.*f", precision, magnitude);
  }
}

}  // namespace

std::string IntegerText(std::uint64_t magnitude, bool negative, const Spec& spec) {
  const std::string sign = Sign(negative, spec);
  // An explicit precision of 0 makes the value 0 vanish, sign included; the caller still fills the
  // width.
  if (spec.has_precision && spec.precision == 0 && magnitude == 0) return "";
  const int base = BaseOf(spec.verb);
  std::string digits = Digits(magnitude, base, spec.verb == 'X');
  int minimum = spec.has_precision ? spec.precision : 0;
  // Zero fill is treated as a minimum digit count, less the sign: %05d of -42 needs 4 digits and
  // gives -0042. An explicit precision or a minus flag turns it off.
  if (!spec.has_precision && spec.zero && spec.has_width && !spec.minus) {
    minimum = spec.width - static_cast<int>(sign.size());
  }
  if (static_cast<int>(digits.size()) < minimum) {
    digits.insert(0, static_cast<std::size_t>(minimum) - digits.size(), '0');
  }
  return sign + Prefix(spec, base, digits) + digits;
}

std::string ShortestFloat(double value, int bits, bool upper) {
  const Decimal decimal = ShortestDigits(value, bits);
  std::string text = decimal.exponent < -4 || decimal.exponent >= 6 ? ExponentForm(decimal, upper)
                                                                    : FixedForm(decimal);
  return decimal.negative ? "-" + text : text;
}

std::string FloatText(double value, int bits, const Spec& spec) {
  // NaN and infinities leave before the zero fill below, so they are never written with leading
  // zeros.
  if (std::isnan(value)) return spec.plus ? "+NaN" : spec.space ? " NaN" : "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : spec.space && !spec.plus ? " Inf" : "+Inf";
  // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
  // prints as -0.
  const std::string sign = Sign(std::signbit(value), spec);
  std::string digits = FloatDigits(value, bits, spec);
  if (spec.zero && spec.has_width && !spec.minus) {
    const int missing = spec.width - static_cast<int>(sign.size() + digits.size());
    if (missing > 0) digits.insert(0, static_cast<std::size_t>(missing), '0');
  }
  return sign + digits;
}

}  // namespace tellora::fmt::internal
