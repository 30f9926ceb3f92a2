// JSON written straight into a string, for replies sent many times a second and files saved
// on every change, where building a document tree first would cost more than the text
// itself. The bytes are those nlohmann's dump gives for the same values with the same indent
// (-1: compact) and invalid UTF-8 replaced by U+FFFD (non-ASCII characters kept as they
// are). The caller writes keys, values and punctuation in a valid order; the writer adds the
// commas, line breaks and indentation.
// Thread-safety: one writer per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tellora::json {

class Writer {
 public:
  Writer() = default;
  // Each member and element on a line of its own, indented by `indent` spaces a level.
  explicit Writer(int indent) : indent_(indent < 0 ? 0 : indent) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);  // then exactly one value
  void String(std::string_view text);
  void Int(std::int64_t value);
  void Bool(bool value);
  void Null();

  // A writer for one value that follows a key at `depth` (the number of containers open
  // around the key); another writer of the same indent takes its text with RawValue.
  static Writer ForValueAt(int indent, int depth);

  // Appends `json`, a value written by ForValueAt at this writer's depth, as the next value.
  void RawValue(std::string_view json);

  std::string Take() { return std::move(out_); }

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();
  void NewLine();
  void AppendString(std::string_view text);

  std::string out_;
  int indent_ = 0;           // 0: compact
  int depth_ = 0;            // open containers
  bool needsComma_ = false;  // the open container has a value already
  bool afterKey_ = false;    // the next value belongs to the key just written
};

}  // namespace tellora::json
