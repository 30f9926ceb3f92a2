#include "tray/qt/text/text_direction.h"

namespace tellora::tray::qt {

int TextDirectionFlag(const QString& text) {
  // The rule QLabel applies to its own plain text, so painted text matches the labels.
  return text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
}

}  // namespace tellora::tray::qt
