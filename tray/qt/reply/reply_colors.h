// The colours the reply controls share.
#pragma once

#include <QColor>

namespace tellora::tray::qt {

inline const QColor kButtonColor{0, 99, 195};      // option text and border, send-button tint
inline const QColor kHoveredButton{40, 130, 214};  // the same under the mouse
inline const QColor kReplyTextColor{102, 102, 102};
inline const QColor kReplyBoxBorder{204, 204, 204};
inline const QColor kReplySentBackground{102, 102, 102, 51};
inline const QColor kReplySentGreen{88, 205, 160};  // "Reply Sent" and the chosen option
inline const QColor kNotChosenGrey{128, 128, 128};
inline const QColor kInvalidRed{255, 59, 48};  // an empty reply or option was clicked

}  // namespace tellora::tray::qt
