/*
 * Builds error texts and chains: Wrap puts the context before the cause's text, and Detailed walks
 * from the outermost error inwards to list where each was raised.
 */
#include "common/error/error.h"

#include <string_view>

namespace tellora {

namespace {

std::string ShortPlace(const SourceLocation& where) {
  std::string_view file = where.file_name();
  // Keep the folder and file name: enough to find the place, short enough to read.
  auto slash = file.rfind('/');
  // "src/common/error/error.cpp" becomes "error/error.cpp"; a path with fewer than two slashes
  // stays whole.
  if (slash != std::string_view::npos && slash > 0) {
    auto before = file.rfind('/', slash - 1);
    if (before != std::string_view::npos) file.remove_prefix(before + 1);
  }
  return std::string(file) + ":" + std::to_string(where.line());
}

}  // namespace

Error::Error(std::string text, SourceLocation where) : text_(std::move(text)), where_(where) {}

Error Error::Wrap(const Error& cause, std::string_view context, SourceLocation where) {
  Error wrapped(std::string(context) + ": " + cause.text_, where);
  // The copy shares deeper causes by pointer, so the chain can outlive the caller's `cause`.
  wrapped.cause_ = std::make_shared<const Error>(cause);
  return wrapped;
}

std::string Error::Detailed() const {
  // The text already joins the causes' texts, so the loop adds places only.
  std::string out = text_;
  for (const Error* e = this; e != nullptr; e = e->cause_.get()) {
    out += "\n\tat " + ShortPlace(e->where_);
  }
  return out;
}

}  // namespace tellora
