// Errors as values. An Error carries the system's own error text, the place
// that raised it and, when it wraps another error, that cause.
// Error is a value type: copy it, store it, return it; it is immutable.
#pragma once

#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "common/error/source_location.h"

namespace tellora {

class Error {
 public:
  explicit Error(std::string text, SourceLocation where = SourceLocation::current());

  // "context: cause text", keeping `cause` for the detailed form.
  static Error Wrap(const Error& cause, std::string_view context,
                    SourceLocation where = SourceLocation::current());

  // The error text, as written in log entries and error headers.
  const std::string& Text() const { return text_; }

  // The text, then one line per cause with the place each was raised.
  std::string Detailed() const;

  const SourceLocation& Where() const { return where_; }
  const Error* Cause() const { return cause_.get(); }

  bool operator==(const Error& other) const { return text_ == other.text_; }

 private:
  std::string text_;
  SourceLocation where_;
  std::shared_ptr<const Error> cause_;
};

template <class T>
using Result = tl::expected<T, Error>;
using Status = tl::expected<void, Error>;

inline tl::unexpected<Error> Fail(std::string text,
                                  SourceLocation where = SourceLocation::current()) {
  return tl::unexpected<Error>(Error(std::move(text), where));
}

inline tl::unexpected<Error> Fail(Error error) { return tl::unexpected<Error>(std::move(error)); }

}  // namespace tellora
