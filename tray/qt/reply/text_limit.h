// A length limit for one-line text fields that refuses an edit as a whole (typed or
// pasted) when the new text would be longer than the limit in UTF-16 units, instead of
// cutting the pasted text.
//
// Thread-safety: main thread only, like the field it guards.
#pragma once

#include <QValidator>
#include <cstdint>
#include <limits>

namespace tellora::tray::qt {

class CustomTextFieldFormatter : public QValidator {
 public:
  explicit CustomTextFieldFormatter(QObject* parent = nullptr) : QValidator(parent) {}

  void setMaximumLength(std::int32_t length) { maxLength_ = length; }
  std::int32_t maximumLength() const { return maxLength_; }

  State validate(QString& input, int& pos) const override;

 private:
  std::int32_t maxLength_ = std::numeric_limits<std::int32_t>::max();
};

}  // namespace tellora::tray::qt
