// The direction a message's text is laid out in: that of its first strong character (the
// Unicode rule for a paragraph), whatever the direction of the tray around it. Labels and
// line edits already lay their plain text out so and align it to its start; text the tray
// paints itself takes its direction from here, so that Arabic or Hebrew is aligned to the
// right, elided at its logical end (the ellipsis on the left) and keeps numbers and Latin
// words in their places in a left-to-right window, and English in a right-to-left one.
//
// Thread-safety: pure functions; safe from any thread.
#pragma once

#include <QString>

namespace tellora::tray::qt {

// Qt::TextForceRightToLeft when `text` starts (first strong character) right to left,
// otherwise Qt::TextForceLeftToRight: to add to the flags of QPainter::drawText, where it
// also makes Qt::AlignLeft mean the text's start.
int TextDirectionFlag(const QString& text);

}  // namespace tellora::tray::qt
