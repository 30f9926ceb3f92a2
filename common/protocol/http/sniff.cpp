/*
 * Maps the first bytes of a body to a MIME type by a fixed series of tests in which the first
 * match wins. DetectContentType cuts the body to the sniff length, then tries the HTML tags, the
 * masked signature table, the MP4 box check and last the search for binary bytes, which picks
 * between the two fallback types. The helpers share no mutable state and work on views into the
 * caller's bytes; the type found is returned as a string of its own. Reordering the tests can
 * change the result for a body that fits more than one.
 */
#include "common/protocol/http/sniff.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace tellora::protocol::http {
namespace {

// Leading whitespace counts toward this limit, so a tag behind 512 blanks is not seen. An MP4
// file-type box longer than this does not match either, as its size is compared with the cut data.
constexpr std::size_t kSniffLength = 512;

using namespace std::string_view_literals;

// Whitespace as the sniffing rules define it.
bool IsWhitespace(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\x0c' || c == '\r' || c == ' ';
}

// The result still points into the same bytes; data of nothing but whitespace ends as an empty
// view, which the callers then reject by length.
std::string_view SkipWhitespace(std::string_view data) {
  while (!data.empty() && IsWhitespace(static_cast<unsigned char>(data.front()))) {
    data.remove_prefix(1);
  }
  return data;
}

// Bytes where the mask holds 0x00 may be anything.
struct MaskedSignature {
  // Entries are filled by position, and mask and pattern have the same type, so a swap of the two
  // would still compile.
  std::string_view mask;
  // Has to hold 0x00 wherever the mask does, because the masked data byte is compared with it
  // directly. The entries use the sv suffix so that zero bytes count toward the size, and spell an
  // "A" after a hex escape as \x41, since the escape would otherwise swallow the letter.
  std::string_view pattern;
  std::string_view type;
  bool skipsWhitespace = false;  // leading whitespace in the data is ignored
};

// The pattern's size sets how many bytes are compared; what follows them is ignored, and data
// shorter than the pattern fails before the loop could read past its end.
bool MatchesMasked(std::string_view data, const MaskedSignature& sig) {
  if (sig.skipsWhitespace) data = SkipWhitespace(data);
  if (data.size() < sig.pattern.size()) return false;
  for (std::size_t i = 0; i < sig.pattern.size(); ++i) {
    const auto masked = static_cast<unsigned char>(data[i] & sig.mask[i]);
    if (masked != static_cast<unsigned char>(sig.pattern[i])) return false;
  }
  return true;
}

// An HTML opening: the tag, case-insensitive, then a blank or ">".
bool MatchesHtmlTag(std::string_view data, std::string_view tag) {
  // The extra byte is the one after the tag, read below: "<html" has 5 bytes where 6 are needed,
  // so it fails.
  if (data.size() < tag.size() + 1) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    char c = data[i];
    // Folding happens only where the tag has a capital letter, so tags must be listed in upper
    // case; "<", "!" and digits have to match as they are.
    if (tag[i] >= 'A' && tag[i] <= 'Z') c = static_cast<char>(std::toupper(c));
    if (c != tag[i]) return false;
  }
  const char end = data[tag.size()];
  return end == ' ' || end == '>';
}

bool LooksLikeHtml(std::string_view data) {
  // The order of the tags does not matter, since a match must end in a blank or ">": "<B" does not
  // accept "<body>", whose next byte is "o".
  static constexpr std::array kTags = {"<!DOCTYPE HTML"sv,
                                       "<HTML"sv,
                                       "<HEAD"sv,
                                       "<SCRIPT"sv,
                                       "<IFRAME"sv,
                                       "<H1"sv,
                                       "<DIV"sv,
                                       "<FONT"sv,
                                       "<TABLE"sv,
                                       "<A"sv,
                                       "<STYLE"sv,
                                       "<TITLE"sv,
                                       "<B"sv,
                                       "<BODY"sv,
                                       "<BR"sv,
                                       "<P"sv,
                                       "<!--"sv};
  data = SkipWhitespace(data);
  return std::any_of(kTags.begin(), kTags.end(),
                     [&](std::string_view tag) { return MatchesHtmlTag(data, tag); });
}

// An ISO base media file whose brands name MP4.
bool LooksLikeMp4(std::string_view data) {
  if (data.size() < 12) return false;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(uint8_t(data[i])); };
  // Big-endian size of the whole box: 00 00 00 18 gives 24. The bytes are widened as unsigned, or
  // values from 0x80 up would spread their sign bit over the others.
  const std::uint32_t boxSize = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  // The upper bound keeps the brand loop inside the data. A size of 0 passes here but leaves the
  // loop no brand to look at, so the result is still false.
  if (boxSize % 4 != 0 || boxSize > data.size() || data.substr(4, 4) != "ftyp") return false;
  // Brands are four bytes each and the first three are compared, so "mp41" and "mp42" both count.
  // With a size of 24 the candidate offsets are 8, 16 and 20.
  for (std::size_t at = 8; at + 3 <= boxSize; at += 4) {
    if (at == 12) continue;  // the minor version, not a brand
    if (data.substr(at, 3) == "mp4") return true;
  }
  return false;
}

// Tab, line feed, form feed, carriage return and ESC (0x1b) are the bytes below 0x20 that pass as
// text. Bytes from 0x7f up pass too, which keeps UTF-8 text out of the binary class. Empty data
// has no binary byte and so counts as text.
bool HasBinaryByte(std::string_view data) {
  return std::any_of(data.begin(), data.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= 0x08 || c == 0x0b || (c >= 0x0e && c <= 0x1a) || (c >= 0x1c && c <= 0x1f);
  });
}

constexpr std::string_view kAll4 = "\xff\xff\xff\xff";
constexpr std::string_view kRiffMask = "\xff\xff\xff\xff\x00\x00\x00\x00\xff\xff\xff\xff";

// Checked in this order after HTML; a mask of all ones asks for exactly the pattern.
const std::array kSignatures = {
    MaskedSignature{"\xff\xff\xff\xff\xff"sv, "<?xml"sv, "text/xml; charset=utf-8"sv, true},
    MaskedSignature{"\xff\xff\xff\xff\xff"sv, "%PDF-"sv, "application/pdf"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"sv, "%!PS-Adobe-"sv,
                    "application/postscript"sv},
    MaskedSignature{"\xff\xff"sv, "\xfe\xff"sv, "text/plain; charset=utf-16be"sv},
    MaskedSignature{"\xff\xff"sv, "\xff\xfe"sv, "text/plain; charset=utf-16le"sv},
    MaskedSignature{"\xff\xff\xff"sv, "\xef\xbb\xbf"sv, "text/plain; charset=utf-8"sv},
    MaskedSignature{kAll4, "\x00\x00\x01\x00"sv, "image/x-icon"sv},
    MaskedSignature{kAll4, "\x00\x00\x02\x00"sv, "image/x-icon"sv},
    MaskedSignature{"\xff\xff"sv, "BM"sv, "image/bmp"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff"sv, "GIF87a"sv, "image/gif"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff"sv, "GIF89a"sv, "image/gif"sv},
    MaskedSignature{"\xff\xff\xff\xff\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff"sv,
                    "RIFF\x00\x00\x00\x00WEBPVP"sv, "image/webp"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff\xff\xff"sv, "\x89PNG\x0d\x0a\x1a\x0a"sv,
                    "image/png"sv},
    MaskedSignature{"\xff\xff\xff"sv, "\xff\xd8\xff"sv, "image/jpeg"sv},
    MaskedSignature{kRiffMask, "FORM\x00\x00\x00\x00\x41IFF"sv, "audio/aiff"sv},
    MaskedSignature{"\xff\xff\xff"sv, "ID3"sv, "audio/mpeg"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff"sv, "OggS\x00"sv, "application/ogg"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff\xff\xff"sv, "MThd\x00\x00\x00\x06"sv, "audio/midi"sv},
    MaskedSignature{kRiffMask, "RIFF\x00\x00\x00\x00\x41VI "sv, "video/avi"sv},
    MaskedSignature{kRiffMask, "RIFF\x00\x00\x00\x00WAVE"sv, "audio/wave"sv},
    MaskedSignature{kAll4, "\x1a\x45\xdf\xa3"sv, "video/webm"sv},
    MaskedSignature{kAll4, "\x00\x01\x00\x00"sv, "font/ttf"sv},
    MaskedSignature{kAll4, "OTTO"sv, "font/otf"sv},
    MaskedSignature{kAll4, "ttcf"sv, "font/collection"sv},
    MaskedSignature{kAll4, "wOFF"sv, "font/woff"sv},
    MaskedSignature{kAll4, "wOF2"sv, "font/woff2"sv},
    MaskedSignature{"\xff\xff\xff"sv, "\x1f\x8b\x08"sv, "application/x-gzip"sv},
    MaskedSignature{kAll4, "PK\x03\x04"sv, "application/zip"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff\xff"sv, "Rar!\x1a\x07\x00"sv,
                    "application/x-rar-compressed"sv},
    MaskedSignature{"\xff\xff\xff\xff\xff\xff\xff\xff"sv, "Rar!\x1a\x07\x01\x00"sv,
                    "application/x-rar-compressed"sv},
    MaskedSignature{kAll4, "\x00\x61\x73\x6d"sv, "application/wasm"sv},
};

}  // namespace

std::string DetectContentType(std::string_view body) {
  const std::string_view data = body.substr(0, std::min(body.size(), kSniffLength));
  if (LooksLikeHtml(data)) return "text/html; charset=utf-8";
  for (const auto& signature : kSignatures) {
    if (MatchesMasked(data, signature)) return std::string(signature.type);
  }
  if (LooksLikeMp4(data)) return "video/mp4";
  return HasBinaryByte(data) ? "application/octet-stream" : "text/plain; charset=utf-8";
}

}  // namespace tellora::protocol::http
