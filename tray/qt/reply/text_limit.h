// A length limit for one-line text fields, in the characters the reader sees (grapheme
// clusters: an emoji family, a flag or a letter with its marks is one, visible_length.h).
// An edit, typed or pasted, is refused as a whole when the new text would be longer than the
// limit, instead of cutting the pasted text, so a character is never let in in part.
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
