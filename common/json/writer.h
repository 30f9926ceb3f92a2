// Compact JSON written straight into a string, for replies sent many times a second where
// building a document tree first would cost more than the text itself. The bytes are those
// nlohmann's compact dump gives for the same values with invalid UTF-8 replaced by U+FFFD
// (non-ASCII characters kept as they are). The caller writes keys, values and punctuation in
// a valid order; the writer adds the commas.
// Thread-safety: one writer per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tellora::json {

class Writer {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);  // then exactly one value
  void String(std::string_view text);
  void Int(std::int64_t value);
  void Bool(bool value);
  void Null();

  std::string Take() { return std::move(out_); }

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();
  void AppendString(std::string_view text);

  std::string out_;
  bool needsComma_ = false;
};

}  // namespace tellora::json
