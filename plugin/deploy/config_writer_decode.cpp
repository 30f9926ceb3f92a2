/*
 * Turns the configured text back into the file's bytes in two stages. decodeBase64 feeds the text
 * one character at a time to a Quartet, which appends one to three bytes when its fourth place is
 * filled; decode then unzips the result. The first error ends the work and drops the partial
 * output.
 */
#include <array>
#include <cstdint>

#include "common/gzip/gzip.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/config_writer.h"

namespace tellora::plugin::deploy {

namespace {

constexpr int kNotBase64 = -1;

int symbolValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotBase64;
}

Error illegalAt(std::size_t offset) {
  return Error("illegal base64 data at input byte " + std::to_string(offset));
}

// Collects the symbols of one group of four and appends its bytes to `out`.
class Quartet {
 public:
  // False when `c` can't come next.
  bool Take(char c, std::string& out) {
    if (closed_) return false;
    if (c == '=') {
      // One symbol carries 6 bits, less than a byte, so padding may stand only in the third or
      // fourth place.
      if (count_ < 2) return false;
      ++padding_;
    } else {
      const int value = symbolValue(c);
      if (value == kNotBase64 || padding_ > 0) return false;
      bits_ = bits_ << 6 | static_cast<std::uint32_t>(value);
    }
    // Padding fills a place too, though it adds no bits.
    if (++count_ == 4) Flush(out);
    return true;
  }
  bool Complete() const { return count_ == 0; }

 private:
  void Flush(std::string& out) {
    // Moves the symbols up to where they would stand in a full group. For "Zg==", 25 and 32 give
    // 0x660; two paddings shift that by 12 to 0x660000, whose single top byte is 0x66, "f".
    const std::uint32_t bits = bits_ << 6 * padding_;
    const int bytes = 3 - padding_;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(bits >> (16 - 8 * i) & 0xff));
    closed_ = padding_ > 0;  // padding ends the text
    count_ = padding_ = 0;
    bits_ = 0;
  }

  std::uint32_t bits_ = 0;
  int count_ = 0;
  int padding_ = 0;
  bool closed_ = false;
};

}  // namespace

Result<std::string> decodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  Quartet quartet;
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    const char c = text[offset];
    if (c == '\r' || c == '\n') continue;
    if (!quartet.Take(c, out)) return Fail(illegalAt(offset));
  }
  // Text that stops inside a group is blamed on its end: "Zm9" fails at byte 3.
  if (!quartet.Complete()) return Fail(illegalAt(text.size()));
  return out;
}

Result<std::string> unzipData(std::string_view data) { return gzip::Unzip(data); }

Result<std::string> decode(std::string_view encoded, log::Log& log) {
  log.Info(app::TransactionID(), "decode config started");
  auto compressed = decodeBase64(encoded);
  if (!compressed) return compressed;
  log.Info(app::TransactionID(), "unzip config started");
  return unzipData(*compressed);
}

}  // namespace tellora::plugin::deploy
