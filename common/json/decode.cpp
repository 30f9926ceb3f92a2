#include "common/json/decode.h"

#include <optional>
#include <string>
#include <vector>

namespace tellora::json {

namespace {

// The character of `text` at `at`, folded, and `at` moved past it. Letters fold as Go's
// encoding/json folds keys: ASCII letters to lower case, and the two other letters whose fold
// is an ASCII one, U+017F (long s) and U+212A (Kelvin sign), to "s" and "k". Any other byte
// stands for itself.
unsigned char FoldedAt(std::string_view text, std::size_t& at) {
  static constexpr std::string_view kLongS = "\xC5\xBF";
  static constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";
  const std::string_view rest = text.substr(at);
  if (rest.starts_with(kLongS)) {
    at += kLongS.size();
    return 's';
  }
  if (rest.starts_with(kKelvinSign)) {
    at += kKelvinSign.size();
    return 'k';
  }
  const auto c = static_cast<unsigned char>(text[at++]);
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t atA = 0;
  std::size_t atB = 0;
  while (atA < a.size() && atB < b.size()) {
    if (FoldedAt(a, atA) != FoldedAt(b, atB)) return false;
  }
  return atA == a.size() && atB == b.size();
}

// A key as JSON writes it, for error texts.
std::string Quoted(std::string_view key) {
  return Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Error DuplicateKey(std::string_view key) { return Error("duplicate key " + Quoted(key)); }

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

// nlohmann's own document builder, refusing values nested deeper than kMaxDepth and objects
// that give a key twice. Outside input can be a few thousand '[' in a row; built whole, each
// level costs an allocation and a free, which is what a flood of such texts would have the
// reader spend its time on. A key given twice would be kept once, the last, silently: readers
// that keep the first one would see another document.
class CheckingBuilder {
 public:
  explicit CheckingBuilder(Json& root) : builder_(root), root_(root) {}

  // Why the text was refused short of a syntax error, if it was.
  const std::optional<Error>& Refusal() const { return refusal_; }

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  // The member is made here, so that its place is known when its value is a container; the
  // builder then finds it made.
  bool key(Json::string_t& value) {
    auto [member, added] = open_.back()->get_ref<Json::object_t&>().try_emplace(value);
    if (!added) {
      refusal_ = DuplicateKey(value);
      return false;
    }
    member_ = &member->second;
    return builder_.key(value);
  }
  bool start_object(std::size_t elements) {
    if (!enter() || !builder_.start_object(elements)) return false;
    noteOpened();
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return builder_.end_object();
  }
  bool start_array(std::size_t elements) {
    if (!enter() || !builder_.start_array(elements)) return false;
    noteOpened();
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return builder_.end_array();
  }
  // Throws the parser's exception, as nlohmann's own parse does.
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  bool enter() {
    if (open_.size() < kMaxDepth) return true;
    refusal_ = Error("malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return false;
  }
  // Notes the container the builder has just begun: the root, the last element of an array,
  // or the member of an object whose key came last.
  void noteOpened() {
    Json* container = open_.empty()              ? &root_
                      : open_.back()->is_array() ? &open_.back()->back()
                                                 : member_;
    open_.push_back(container);
  }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  Json& root_;
  std::vector<Json*> open_;  // the containers begun and not yet ended, innermost last
  Json* member_ = nullptr;   // the value of the key met last
  std::optional<Error> refusal_;
};

// `whole`: nothing but white space may follow the value; otherwise the rest is not read.
Result<Json> Parse(std::string_view text, bool whole) {
  Json value;
  CheckingBuilder builder(value);
  try {
    Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, whole);
  } catch (const Json::exception& e) {
    return Fail("malformed JSON: " + ExceptionText(e));
  }
  if (builder.Refusal()) return Fail(*builder.Refusal());
  return value;
}

}  // namespace

Result<Json> ParseFirstValue(std::string_view text) { return Parse(text, false); }

Result<Json> ParseWholeValue(std::string_view text) { return Parse(text, true); }

Result<const Json*> Decoder::Find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  if (match_ == KeyMatch::kExactPreferred) {
    if (auto exact = object_.find(key); exact != object_.end()) return &*exact;
    for (const auto& member : object_.get_ref<const Json::object_t&>()) {
      if (SameIgnoringCase(member.first, key)) return &member.second;
    }
    return nullptr;
  }
  const Json::object_t::value_type* found = nullptr;
  for (const auto& member : object_.get_ref<const Json::object_t&>()) {
    if (!SameIgnoringCase(member.first, key)) continue;
    if (found != nullptr) {
      return Fail(DuplicateKey(member.first).Text() + " for " + Place(ChildPath(key)) +
                  ": also given as " + Quoted(found->first));
    }
    found = &member;
  }
  return found == nullptr ? nullptr : &found->second;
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
