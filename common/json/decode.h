// Lenient JSON decoding into plain records, the way our configuration files
// have always been read:
//  - with Decode only the first JSON value of a text counts and whatever follows
//    it is ignored; DecodeWhole, for inputs from other programs, refuses
//    anything but white space after the value;
//  - object keys match record fields regardless of letter case, folded as Go's
//    encoding/json folds them; unknown keys are ignored;
//  - an object giving a key twice is an error ("duplicate key ..."); so are two
//    keys that match the same field (KeyMatch::kUnambiguous, the default for
//    input from other programs and users): readers that keep the first or the
//    last of them would read different values. Files written for us take the
//    key equal to the field's name, else the first that matches
//    (KeyMatch::kExactPreferred). Keys of a map differ by their bytes; letter
//    case counts there, as it does for Go's maps;
//  - a missing key or a null leaves the field as it is (a null empties a list
//    or a map);
//  - a value of the wrong JSON type is an error that names the field path and
//    both types, e.g. "cannot decode string into field pluginPath.shutdown of
//    type text".
//
// A record lists its fields in a free function found next to it:
//   void DecodeFields(tellora::json::Decoder& d, PluginPath& p) {
//     d.Field("shutdown", p.Shutdown).Field("refreshConfig", p.RefreshConfig);
//   }
// Field types: records, std::string, bool, any integer type (non-integral or
// out-of-range numbers are errors), std::vector and std::map<std::string, T>
// of those, and any other type with an nlohmann `from_json` (it then sees
// every value, null included).
//
// Stateless functions; a Decoder is used by one thread for one decode.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error/error.h"

namespace tellora::json {

using Json = nlohmann::json;

// Deeper nesting is refused as malformed: none of our records comes near it.
inline constexpr int kMaxDepth = 64;

// The first JSON value of `text`; malformed JSON is an error, and so is an object giving a
// key twice.
Result<Json> ParseFirstValue(std::string_view text);

// The whole of `text` as one JSON value: white space may follow it, nothing else.
Result<Json> ParseWholeValue(std::string_view text);

// The parser's message without nlohmann's "[json.exception.<kind>.<id>] " tag.
std::string ExceptionText(const Json::exception& e);

class Decoder;

// How keys that match one field only when letter case is ignored are taken.
enum class KeyMatch {
  kUnambiguous,     // two of them are an error
  kExactPreferred,  // the key spelled as the field wins, else the first that matches
};

template <class T>
concept Record = requires(Decoder& d, T& record) {
  DecodeFields(d, record);
};

// Decodes `value` into `out`; `path` names the field in error texts.
template <class T>
Status DecodeValue(const Json& value, T& out, const std::string& path = "",
                   KeyMatch match = KeyMatch::kUnambiguous);

// ParseFirstValue, then DecodeValue.
template <class T>
Status Decode(std::string_view text, T& out, KeyMatch match = KeyMatch::kUnambiguous) {
  auto parsed = ParseFirstValue(text);
  if (!parsed) return Fail(parsed.error());
  return DecodeValue(*parsed, out, "", match);
}

// ParseWholeValue, then DecodeValue.
template <class T>
Status DecodeWhole(std::string_view text, T& out) {
  auto parsed = ParseWholeValue(text);
  if (!parsed) return Fail(parsed.error());
  return DecodeValue(*parsed, out);
}

// Walks the fields of one JSON object. After the first error the remaining
// fields are skipped and that error is kept.
class Decoder {
 public:
  Decoder(const Json& object, std::string path, KeyMatch match = KeyMatch::kUnambiguous)
      : object_(object), path_(std::move(path)), match_(match) {}

  template <class T>
  Decoder& Field(std::string_view key, T& field) {
    if (error_) return *this;
    const Result<const Json*> value = Find(key);
    if (!value) {
      error_ = value.error();
    } else if (*value != nullptr) {
      auto decoded = DecodeValue(**value, field, ChildPath(key), match_);
      if (!decoded) error_ = decoded.error();
    }
    return *this;
  }

  // The first error met, if any.
  Status Done() const;

 private:
  // The value of the one key matching `key`, null without one.
  Result<const Json*> Find(std::string_view key) const;
  std::string ChildPath(std::string_view key) const;

  const Json& object_;
  std::string path_;
  KeyMatch match_;
  std::optional<Error> error_;
};

}  // namespace tellora::json

#include "common/json/decode_impl.h"  // IWYU pragma: export
