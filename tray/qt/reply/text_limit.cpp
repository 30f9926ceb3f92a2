#include "tray/qt/reply/text_limit.h"

namespace tellora::tray::qt {

QValidator::State CustomTextFieldFormatter::validate(QString& input, int&) const {
  // QString counts UTF-16 units, the unit the limit is given in.
  return input.size() <= maxLength_ ? Acceptable : Invalid;
}

}  // namespace tellora::tray::qt
