// Template machinery behind decode.h; include decode.h instead.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json/decode.h"

namespace tellora::json {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Matches only maps keyed by std::string with the default order and allocator; another map type is
// decoded as a record or through from_json.
template <class T>
struct IsTextMap : std::false_type {};
template <class T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};

// "string", "number", "boolean", "array", "object" or "null".
std::string KindOf(const Json& value);

// `what` is the kind found or, for a number that doesn't fit, its text too, as in "number 1.5".
Error Mismatch(std::string_view what, std::string_view path, std::string_view type);

std::string IntegerTypeName(std::size_t bytes, bool isSigned);

// Recurses into element types: a vector of maps to bool gives "list of map of text to boolean".
// bool is tested before the integers because std::integral holds for it too.
template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "text";
  } else if constexpr (std::integral<T>) {
    return IntegerTypeName(sizeof(T), std::is_signed_v<T>);
  } else if constexpr (IsVector<T>::value) {
    return "list of " + TypeName<typename T::value_type>();
  } else if constexpr (IsTextMap<T>::value) {
    return "map of text to " + TypeName<typename T::mapped_type>();
  } else if constexpr (Record<T>) {
    return "record";
  } else {
    return "value";
  }
}

// is_number_integer is true for unsigned values as well, so the unsigned test comes first:
// 9223372036854775808 read as int64_t would turn negative. Floating-point numbers match no branch
// and reach the last line, so 2.0 is refused even for an int.
template <std::integral T>
Status DecodeInteger(const Json& value, T& out, const std::string& path) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (std::in_range<T>(number)) {
      out = static_cast<T>(number);
      return {};
    }
  } else if (value.is_number_integer()) {
    auto number = value.get<std::int64_t>();
    if (std::in_range<T>(number)) {
      out = static_cast<T>(number);
      return {};
    }
  } else if (!value.is_number()) {
    return Fail(Mismatch(KindOf(value), path, TypeName<T>()));
  }
  return Fail(Mismatch("number " + value.dump(), path, TypeName<T>()));
}

Error ForeignError(const Json& value, std::string_view path, std::string_view reason);

}  // namespace detail

template <class T>
Status DecodeValue(const Json& value, T& out, const std::string& path, KeyMatch match) {
  // Null is settled before the type checks below, which would refuse it. Types with their own
  // from_json match neither branch, so their conversion gets the null.
  if constexpr (detail::IsVector<T>::value || detail::IsTextMap<T>::value) {
    if (value.is_null()) {
      out.clear();
      return {};
    }
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                       std::integral<T> || Record<T>) {
    if (value.is_null()) return {};
  }

  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return Fail(detail::Mismatch(detail::KindOf(value), path, "boolean"));
    out = value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return Fail(detail::Mismatch(detail::KindOf(value), path, "text"));
    out = value.get_ref<const std::string&>();
  } else if constexpr (std::integral<T>) {
    return detail::DecodeInteger(value, out, path);
  } else if constexpr (detail::IsVector<T>::value) {
    if (!value.is_array()) {
      return Fail(detail::Mismatch(detail::KindOf(value), path, detail::TypeName<T>()));
    }
    // Elements already present are decoded into, as with fields of a record.
    out.resize(value.size());
    // Elements share the list's path, without an index. An error returns at once and leaves `out`
    // resized, with the earlier elements already decoded.
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto decoded = DecodeValue(value[i], out[i], path, match);
      if (!decoded) return decoded;
    }
  } else if constexpr (detail::IsTextMap<T>::value) {
    if (!value.is_object()) {
      return Fail(detail::Mismatch(detail::KindOf(value), path, detail::TypeName<T>()));
    }
    // Unlike list elements, each item starts from an empty value and replaces an old entry whole.
    // Entries whose keys the object lacks stay.
    for (const auto& [key, item] : value.items()) {
      typename T::mapped_type decodedItem{};
      auto decoded = DecodeValue(item, decodedItem, path.empty() ? key : path + "." + key, match);
      if (!decoded) return decoded;
      out.insert_or_assign(key, std::move(decodedItem));
    }
  } else if constexpr (Record<T>) {
    if (!value.is_object()) return Fail(detail::Mismatch(detail::KindOf(value), path, "record"));
    // The decoder only refers to `value`, which outlives it here; passing `match` on applies the
    // same key rule at every level.
    Decoder decoder(value, path, match);
    DecodeFields(decoder, out);
    return decoder.Done();
  } else {
    // Only nlohmann's exceptions become errors; anything else a from_json throws passes through to
    // the caller.
    try {
      value.get_to(out);
    } catch (const Json::exception& e) {
      return Fail(detail::ForeignError(value, path, e.what()));
    }
  }
  return {};
}

}  // namespace tellora::json
