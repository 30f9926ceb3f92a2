// Where a call was made, captured as a default argument: `SourceLocation where =
// SourceLocation::current()`. Only the file and line are kept, which is all the errors and
// log entries show. std::source_location would do, but the libstdc++ of GCC 12 builds it on a
// builtin that clang 14, the fuzzing compiler, lacks; both know the two used here.
//
// Thread-safety: a plain value.
#pragma once

#include <cstdint>

namespace tellora {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    return SourceLocation(file, line);
  }

  constexpr SourceLocation() noexcept = default;
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  constexpr SourceLocation(const char* file, std::uint_least32_t line) noexcept
      : file_(file), line_(line) {}

  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};

}  // namespace tellora
