#include "common/json/writer.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace tellora::json {

namespace {

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

bool NeedsEscaping(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

}  // namespace

void Writer::Open(char bracket) {
  BeforeValue();
  out_ += bracket;
  ++depth_;
  needsComma_ = false;
}

// An empty container closes at once ("{}"); a filled one on a line of its own.
void Writer::Close(char bracket) {
  --depth_;
  if (indent_ > 0 && needsComma_) NewLine();
  out_ += bracket;
  needsComma_ = true;
}

void Writer::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (needsComma_) out_ += ',';
  if (indent_ > 0 && depth_ > 0) NewLine();
}

void Writer::NewLine() {
  out_ += '\n';
  out_.append(static_cast<std::size_t>(depth_ * indent_), ' ');
}

Writer Writer::ForValueAt(int indent, int depth) {
  Writer w(indent);
  w.depth_ = depth;
  w.afterKey_ = true;
  return w;
}

void Writer::RawValue(std::string_view json) {
  BeforeValue();
  out_ += json;
  needsComma_ = true;
}

void Writer::Key(std::string_view key) {
  BeforeValue();
  AppendString(key);
  out_ += indent_ > 0 ? ": " : ":";
  afterKey_ = true;
}

void Writer::String(std::string_view text) {
  BeforeValue();
  AppendString(text);
  needsComma_ = true;
}

void Writer::Int(std::int64_t value) {
  BeforeValue();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
  needsComma_ = true;
}

void Writer::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  needsComma_ = true;
}

void Writer::Null() {
  BeforeValue();
  out_ += "null";
  needsComma_ = true;
}

// Most texts are valid UTF-8 with nothing to escape and are copied as they are; the rest go
// through nlohmann's own escaping so that both ways give the same bytes.
void Writer::AppendString(std::string_view text) {
  if (!NeedsEscaping(text) && IsValidUtf8(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
    return;
  }
  out_ += nlohmann::json(std::string(text))
              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tellora::json
