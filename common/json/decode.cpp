#include "common/json/decode.h"

#include <algorithm>
#include <sstream>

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

Result<Json> ParseFirstValue(std::string_view text) {
  // The stream form of the parser stops after the first value instead of
  // insisting on the end of the input.
  std::istringstream in{std::string(text)};
  Json value;
  try {
    in >> value;
  } catch (const Json::exception& e) {
    return Fail("malformed JSON: " + ExceptionText(e));
  }
  return value;
}

Result<Json> ParseWholeValue(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return Fail("malformed JSON: " + ExceptionText(e));
  }
}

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
