// The two kinds of ticket input: a one-line field whose length limit refuses an over-long
// edit as a whole, and the multi-line description box. Both have no frame of their own (the
// form draws it), no background, grey text in the given font; one-line text sits in the
// vertical middle of the field.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

#include "tray/qt/ticket/custom_text_view.h"

namespace tellora::tray::qt {

inline const QColor kTicketInputGrey{128, 128, 128};

QLineEdit* createTextInput(const QFont& font, int maxLength);
CustomTextView* createTextViewInput(const QFont& font, int maxLength);

}  // namespace tellora::tray::qt
