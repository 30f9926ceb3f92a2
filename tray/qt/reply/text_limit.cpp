/*
 * Measures the whole text after an edit; one exactly at the limit still passes.
 */
#include "tray/qt/reply/text_limit.h"

#include "tray/qt/text/visible_length.h"

namespace tellora::tray::qt {

QValidator::State CustomTextFieldFormatter::validate(QString& input, int&) const {
  return VisibleLength(input) <= maxLength_ ? Acceptable : Invalid;
}

}  // namespace tellora::tray::qt
