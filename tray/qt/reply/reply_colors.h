// The colours the reply controls share.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "tray/qt/access/contrast.h"

namespace tellora::tray::qt {

inline const QColor kButtonColor{0, 99, 195};      // option text and border, send-button tint
inline const QColor kHoveredButton{40, 130, 214};  // the same under the mouse
inline const QColor kReplyTextColor{102, 102, 102};
inline const QColor kReplyBoxBorder{204, 204, 204};
inline const QColor kReplySentBackground{102, 102, 102, 51};
inline const QColor kReplySentGreen{88, 205, 160};  // "Reply Sent" and the chosen option
inline const QColor kNotChosenGrey{128, 128, 128};
inline const QColor kInvalidRed{255, 59, 48};  // an empty reply or option was clicked

// Gives `widget`'s text (labels and fields alike) `color` in every state, enabled or not;
// darker where the desktop asks for high contrast.
inline void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  const QColor shown = ForText(color);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, shown);
    palette.setColor(group, QPalette::WindowText, shown);
    if (HighContrast()) palette.setColor(group, QPalette::PlaceholderText, ForText(Qt::gray));
  }
  widget->setPalette(palette);
}

}  // namespace tellora::tray::qt
