#include "common/json/decode.h"

#include <algorithm>
#include <string>

namespace tellora::json {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ".
std::string_view WithoutExceptionTag(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    auto end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return what;
}

std::string Place(std::string_view path) {
  return path.empty() ? std::string("value") : "field " + std::string(path);
}

}  // namespace

std::string ExceptionText(const Json::exception& e) {
  return std::string(WithoutExceptionTag(e.what()));
}

namespace {

// nlohmann's own document builder, refusing values nested deeper than kMaxDepth. Outside
// input can be a few thousand '[' in a row; built whole, each level costs an allocation and a
// free, which is what a flood of such texts would have the reader spend its time on.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Json& root) : builder_(root) {}

  bool TooDeep() const { return tooDeep_; }

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  bool key(Json::string_t& value) { return builder_.key(value); }
  bool start_object(std::size_t elements) { return enter() && builder_.start_object(elements); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t elements) { return enter() && builder_.start_array(elements); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  // Throws the parser's exception, as nlohmann's own parse does.
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  bool enter() {
    tooDeep_ = ++depth_ > kMaxDepth;
    return !tooDeep_;
  }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

// `whole`: nothing but white space may follow the value; otherwise the rest is not read.
Result<Json> Parse(std::string_view text, bool whole) {
  Json value;
  DepthLimitedBuilder builder(value);
  try {
    Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, whole);
  } catch (const Json::exception& e) {
    return Fail("malformed JSON: " + ExceptionText(e));
  }
  if (builder.TooDeep()) {
    return Fail("malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  return value;
}

}  // namespace

Result<Json> ParseFirstValue(std::string_view text) { return Parse(text, false); }

Result<Json> ParseWholeValue(std::string_view text) { return Parse(text, true); }

const Json* Decoder::Find(std::string_view key) const {
  auto exact = object_.find(key);
  if (exact != object_.end()) return &*exact;
  for (const auto& [name, value] : object_.items()) {
    if (SameIgnoringCase(name, key)) return &value;
  }
  return nullptr;
}

std::string Decoder::ChildPath(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

Status Decoder::Done() const {
  if (error_) return Fail(*error_);
  return {};
}

namespace detail {

std::string KindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return "string";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::null:
      return "null";
    default:
      return "number";
  }
}

Error Mismatch(std::string_view what, std::string_view path, std::string_view type) {
  return Error("cannot decode " + std::string(what) + " into " + Place(path) + " of type " +
               std::string(type));
}

Error ForeignError(const Json& value, std::string_view path, std::string_view reason) {
  return Error("cannot decode " + KindOf(value) + " into " + Place(path) + ": " +
               std::string(WithoutExceptionTag(reason)));
}

std::string IntegerTypeName(std::size_t bytes, bool isSigned) {
  std::string name = bytes == sizeof(int) ? "integer" : std::to_string(bytes * 8) + "-bit integer";
  return isSigned ? name : "unsigned " + name;
}

}  // namespace detail

}  // namespace tellora::json
