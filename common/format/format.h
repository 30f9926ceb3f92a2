// Type-safe printf with the verbs and value forms of our log messages:
//   %v  default form     %+v  detailed form (records with field names)
//   %s  text             %d   decimal integer    %q  quoted    %x %X  hex
//   %t  bool   %c  character   %b %o  binary, octal   %e %f %g  floats   %%  a percent sign
// Flags and width follow the usual printf rules: "%5d", "%-10s", "%05d", "%.2f".
//
// Mistakes never crash; they show in the text instead:
//   Sprintf("%d")            -> "%!d(MISSING)"
//   Sprintf("%d", "hello")   -> "%!d(string=hello)"
//   Sprintf("x", 1, "a")     -> "x%!(EXTRA int=1, string=a)"
//
// Value forms: integers in decimal (char too: %c prints it as a character), floats in their
// shortest exact form, bool as true/false, strings as is, a null char pointer as <nil>, std::chrono
// durations as "1h2m3.5s", "100ms", system_clock time points as "2006-01-02 15:04:05.999999999
// +0000 UTC", tellora::Error as its text, optional/pointers as the value pointed to or <nil>,
// ranges as "[a b c]", maps as "map[k1:v1 k2:v2]" with keys ascending, a type with a String()
// member as that text.
//
// Records opt in with a function found by argument-dependent lookup:
//   struct Ticket { std::string Name; int Count; };
//   void FormatRecord(tellora::fmt::RecordWriter& w, const Ticket& t) {
//     w.Field("Name", t.Name);
//     w.Field("Count", t.Count);
//   }
//   Sprintf("%v", Ticket{"a", 2})   -> "{a 2}"
//   Sprintf("%+v", Ticket{"a", 2})  -> "{Name:a Count:2}"
// Nested records, ranges and maps follow the verb of the enclosing value.
// A type with no way to print is a compile error.
//
// Thread-safety: all functions are pure and may be called from any thread.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/error/error.h"

namespace tellora::fmt {

// Receives the parts of one value; the formatter applies the current verb and flags.
class Printer {
 public:
  virtual void Bool(bool value) = 0;
  virtual void Signed(std::int64_t value, std::string_view type) = 0;
  virtual void Unsigned(std::uint64_t value, std::string_view type) = 0;
  virtual void Float(double value, int bits, std::string_view type) = 0;
  // Strings, errors and String() results; `type` names the value in mistake forms.
  virtual void Text(std::string_view text, std::string_view type) = 0;
  virtual void Nil() = 0;
  virtual void Duration(std::chrono::nanoseconds span) = 0;
  virtual void Time(std::chrono::sys_time<std::chrono::nanoseconds> when) = 0;

  enum class Composite { kList, kMap, kRecord };
  virtual void Open(Composite kind) = 0;
  virtual void Close(Composite kind) = 0;
  virtual void Separator() = 0;                       // between elements
  virtual void KeyEnd() = 0;                          // after a map key
  virtual void FieldName(std::string_view name) = 0;  // before a record field

 protected:
  ~Printer() = default;
};

class RecordWriter;

namespace detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsDuration : std::false_type {};
template <class R, class P>
struct IsDuration<std::chrono::duration<R, P>> : std::true_type {};

template <class T>
struct IsSysTime : std::false_type {};
template <class D>
struct IsSysTime<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
concept Record = requires(RecordWriter& w, const T& v) {
  FormatRecord(w, v);
};

template <class T>
concept HasString = requires(const T& v) {
  { v.String() } -> std::convertible_to<std::string>;
};

template <class T>
concept MapLike = std::ranges::input_range<const T> && requires {
  typename T::key_type;
  typename T::mapped_type;
};

template <class T>
concept CharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class T>
concept StringLike = !CharPointer<T> && !std::is_null_pointer_v<T> &&
                     std::is_convertible_v<const T&, std::string_view>;

template <class T>
constexpr std::string_view TypeName() {
  if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    if constexpr (sizeof(T) == 1) return "int8";
    if constexpr (sizeof(T) == 2) return "int16";
    if constexpr (std::is_same_v<T, int>) return "int";
    return sizeof(T) == 4 ? "int32" : "int64";
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) == 1) return "uint8";
    if constexpr (sizeof(T) == 2) return "uint16";
    if constexpr (std::is_same_v<T, unsigned>) return "uint";
    return sizeof(T) == 4 ? "uint32" : "uint64";
  } else if constexpr (std::is_floating_point_v<T>) {
    return sizeof(T) == 4 ? "float32" : "float64";
  } else if constexpr (CharPointer<T> || StringLike<T>) {
    return "string";
  } else if constexpr (std::is_same_v<T, tellora::Error>) {
    return "error";
  } else if constexpr (IsDuration<T>::value) {
    return "duration";
  } else if constexpr (IsSysTime<T>::value) {
    return "time";
  } else if constexpr (std::is_null_pointer_v<T>) {
    return "nil";
  } else if constexpr (IsOptional<T>::value) {
    return TypeName<typename T::value_type>();
  } else if constexpr (IsSmartPointer<T>::value) {
    return TypeName<typename T::element_type>();
  } else if constexpr (std::is_pointer_v<T>) {
    return TypeName<std::remove_cv_t<std::remove_pointer_t<T>>>();
  } else if constexpr (std::is_enum_v<T>) {
    return TypeName<std::underlying_type_t<T>>();
  } else if constexpr (Record<T>) {
    return "record";
  } else if constexpr (MapLike<T>) {
    return "map";
  } else if constexpr (std::ranges::input_range<const T>) {
    return "list";
  } else {
    return "value";
  }
}

template <class T>
void PrintValue(Printer& p, const T& value);

template <class M>
void PrintMap(Printer& p, const M& map) {
  std::vector<const typename M::value_type*> entries;
  for (const auto& entry : map) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  p.Open(Printer::Composite::kMap);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) p.Separator();
    PrintValue(p, entries[i]->first);
    p.KeyEnd();
    PrintValue(p, entries[i]->second);
  }
  p.Close(Printer::Composite::kMap);
}

template <class R>
void PrintList(Printer& p, const R& range) {
  p.Open(Printer::Composite::kList);
  bool first = true;
  for (const auto& element : range) {
    if (!first) p.Separator();
    first = false;
    PrintValue(p, element);
  }
  p.Close(Printer::Composite::kList);
}

template <class T>
void PrintRecord(Printer& p, const T& value);

}  // namespace detail

// Handed to FormatRecord; call Field once per field, in order.
class RecordWriter {
 public:
  explicit RecordWriter(Printer& printer) : printer_(printer) {}

  template <class T>
  void Field(std::string_view name, const T& value) {
    if (!first_) printer_.Separator();
    first_ = false;
    printer_.FieldName(name);
    detail::PrintValue(printer_, value);
  }

 private:
  Printer& printer_;
  bool first_ = true;
};

namespace detail {

template <class T>
void PrintRecord(Printer& p, const T& value) {
  RecordWriter writer(p);
  p.Open(Printer::Composite::kRecord);
  FormatRecord(writer, value);
  p.Close(Printer::Composite::kRecord);
}

template <class T>
void PrintValue(Printer& p, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    p.Bool(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    p.Signed(value, TypeName<T>());
  } else if constexpr (std::is_integral_v<T>) {
    p.Unsigned(value, TypeName<T>());
  } else if constexpr (std::is_enum_v<T>) {
    PrintValue(p, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    p.Float(static_cast<double>(value), sizeof(T) == 4 ? 32 : 64, TypeName<T>());
  } else if constexpr (std::is_null_pointer_v<T>) {
    p.Nil();
  } else if constexpr (CharPointer<T>) {
    value == nullptr ? p.Nil() : p.Text(value, "string");
  } else if constexpr (StringLike<T>) {
    p.Text(std::string_view(value), "string");
  } else if constexpr (Record<T>) {
    PrintRecord(p, value);
  } else if constexpr (std::is_same_v<T, tellora::Error>) {
    p.Text(value.Text(), "error");
  } else if constexpr (IsDuration<T>::value) {
    p.Duration(std::chrono::duration_cast<std::chrono::nanoseconds>(value));
  } else if constexpr (IsSysTime<T>::value) {
    p.Time(std::chrono::time_point_cast<std::chrono::nanoseconds>(value));
  } else if constexpr (IsOptional<T>::value || IsSmartPointer<T>::value || std::is_pointer_v<T>) {
    if (value) {
      PrintValue(p, *value);
    } else {
      p.Nil();
    }
  } else if constexpr (MapLike<T>) {
    PrintMap(p, value);
  } else if constexpr (std::ranges::input_range<const T>) {
    PrintList(p, value);
  } else if constexpr (HasString<T>) {
    p.Text(std::string(value.String()), "value");
  } else {
    static_assert(kAlwaysFalse<T>,
                  "tellora::fmt can't print this type: give it "
                  "FormatRecord(tellora::fmt::RecordWriter&, const T&) found by "
                  "argument-dependent lookup, or a String() member");
  }
}

}  // namespace detail

// One argument with its type erased, so the formatting core is not a template.
// Holds a pointer to the value: it must outlive the call.
class Arg {
 public:
  template <class T>
  explicit Arg(const T& value)
      : value_(&value),
        print_([](Printer& p, const void* v) { detail::PrintValue(p, *static_cast<const T*>(v)); }),
        type_(detail::TypeName<T>()) {}

  void Print(Printer& printer) const { print_(printer, value_); }
  std::string_view TypeName() const { return type_; }

 private:
  const void* value_;
  void (*print_)(Printer&, const void*);
  std::string_view type_;
};

// The formatting core behind Sprintf.
std::string FormatArgs(std::string_view format, std::span<const Arg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const std::array<Arg, sizeof...(A)> erased{Arg(args)...};
  return FormatArgs(format, erased);
}

}  // namespace tellora::fmt
