/*
 * Walks the format string once, copying literal text and turning each verb into a Spec that
 * decides how the next argument prints. A verb is read as flags, width, precision, then the verb
 * character, and each reader moves the shared index `i` past what it used. Arguments are taken
 * strictly from left to right, and mistakes are written into the output instead of ending the call
 * with an error.
 */
#include "common/format/format.h"

#include "common/format/printer.h"
#include "common/format/spec.h"

namespace tellora::fmt {

namespace {

using internal::Spec;

// Numbers larger than this are mistakes, not widths; refusing them keeps memory bounded.
constexpr int kLargestNumber = 1'000'000;

// Reads a decimal number at `i`; false when it is too large.
bool ReadNumber(std::string_view format, std::size_t& i, int& number) {
  number = 0;
  for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
    number = number * 10 + (format[i] - '0');
    // Checked after each digit, so the largest value ever computed is 1,000,000 * 10 + 9, which
    // fits an int.
    if (number > kLargestNumber) return false;
  }
  return true;
}

void ReadFlags(std::string_view format, std::size_t& i, Spec& spec) {
  for (; i < format.size(); ++i) {
    switch (format[i]) {
      case '#':
        spec.sharp = true;
        break;
      case '0':
        spec.zero = !spec.minus;  // zeros fill only on the left
        break;
      case '+':
        spec.plus = true;
        break;
      case '-':
        spec.minus = true;
        // Clears an earlier '0', so "%0-5d" and "%-05d" mean the same.
        spec.zero = false;
        break;
      case ' ':
        spec.space = true;
        break;
      default:
        return;
    }
  }
}

// Reads width and precision; a number too large is written to `out` as a mistake.
void ReadWidthAndPrecision(std::string_view format, std::size_t& i, Spec& spec, std::string& out) {
  const std::size_t start = i;
  if (!ReadNumber(format, i, spec.width)) {
    out += "%!(BADWIDTH)";
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
  } else {
    // Tells "%5d" from "%d", where no digit was read and width is 0.
    spec.has_width = i > start;
  }
  if (i >= format.size() || format[i] != '.') return;
  ++i;
  if (!ReadNumber(format, i, spec.precision)) {
    out += "%!(BADPREC)";
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    return;
  }
  // Set even when no digit follows the dot: "%.f" means precision 0.
  spec.has_precision = true;
}

// Length of a UTF-8 sequence judged by its first byte; a stray continuation byte counts as 1.
std::size_t RuneLength(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

void AppendExtra(std::span<const Arg> extra, internal::FormatState& state, std::string& out) {
  // Drops the flags of the last verb, so that leftover arguments print plainly.
  state.SetSpec(Spec{});
  out += "%!(EXTRA ";
  for (std::size_t k = 0; k < extra.size(); ++k) {
    if (k > 0) out += ", ";
    out += extra[k].TypeName();
    out += '=';
    extra[k].Print(state);
  }
  out += ')';
}

}  // namespace

std::string FormatArgs(std::string_view format, std::span<const Arg> args) {
  std::string out;
  internal::FormatState state(out);
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    out += format.substr(i, percent == std::string_view::npos ? percent : percent - i);
    if (percent == std::string_view::npos) break;
    i = percent + 1;
    Spec spec;
    ReadFlags(format, i, spec);
    ReadWidthAndPrecision(format, i, spec, out);
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    // A sequence cut off by the end of the format is shortened to the bytes left.
    const std::size_t length =
        std::min(RuneLength(static_cast<unsigned char>(format[i])), format.size() - i);
    spec.verb_text = format.substr(i, length);
    // A multi-byte character gets verb 0, while verb_text keeps it for messages.
    spec.verb = length == 1 ? format[i] : 0;
    i += length;
    if (spec.verb == '%') {
      out += '%';
      continue;
    }
    if (next_arg >= args.size()) {
      out += "%!";
      out += spec.verb_text;
      out += "(MISSING)";
      continue;
    }
    // For %v a '+' asks for the detailed form, not a sign, so it moves to plus_v; '#' is dropped.
    if (spec.verb == 'v') {
      spec.plus_v = spec.plus;
      spec.plus = false;
      spec.sharp = false;
    }
    state.SetSpec(spec);
    args[next_arg++].Print(state);
  }
  // Also reached after the NOVERB break: "%" with the argument 1 gives "%!(NOVERB)%!(EXTRA
  // int=1)".
  if (next_arg < args.size()) AppendExtra(args.subspan(next_arg), state, out);
  return out;
}

}  // namespace tellora::fmt
