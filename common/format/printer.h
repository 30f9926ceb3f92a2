// The Printer that renders each value of one Sprintf call under the current directive.
// Not thread-safe: one per call.
#pragma once

#include <string>

#include "common/format/format.h"
#include "common/format/spec.h"

namespace tellora::fmt::internal {

class FormatState final : public Printer {
 public:
  explicit FormatState(std::string& out) : out_(out) {}

  void SetSpec(const Spec& spec) { spec_ = spec; }

  void Bool(bool value) override;
  void Signed(std::int64_t value, std::string_view type) override;
  void Unsigned(std::uint64_t value, std::string_view type) override;
  void Float(double value, int bits, std::string_view type) override;
  void Text(std::string_view text, std::string_view type) override;
  void Nil() override;
  void Duration(std::chrono::nanoseconds span) override;
  void Time(std::chrono::sys_time<std::chrono::nanoseconds> when) override;
  void Open(Composite kind) override;
  void Close(Composite kind) override;
  void Separator() override;
  void KeyEnd() override;
  void FieldName(std::string_view name) override;

 private:
  void Integer(std::uint64_t magnitude, bool negative, std::string_view type);
  // Writes `text` filled to the width; zeros fill only when `zeros_allowed`.
  void Pad(std::string_view text, bool zeros_allowed = true);
  // The mistake form "%!d(type=value)", the value printed with %v by `print`.
  template <class F>
  void BadVerb(std::string_view type, F print);

  std::string& out_;
  Spec spec_;
};

}  // namespace tellora::fmt::internal
