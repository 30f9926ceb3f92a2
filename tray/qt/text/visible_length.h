// Lengths as the reader counts them. QString counts UTF-16 units, so an emoji is two, a
// family of four joined emoji eleven and "é" typed as e and a combining accent two; a reader
// sees one character in each. These count extended grapheme clusters (what a cursor steps
// over), which is what the tray's field limits are given in.
//
// Thread-safety: pure functions; safe from any thread.
#pragma once

#include <QString>

namespace tellora::tray::qt {

// The number of characters `text` shows: its grapheme clusters.
qsizetype VisibleLength(const QString& text);

// Whether an edit that turns `before` into `after` keeps within `limit` characters. An edit
// is judged whole, so a character is never let in part of the way; one that does not lengthen
// the text is always accepted, so a text over the limit (set by the program) can still be
// corrected.
bool KeepsWithinLimit(const QString& before, const QString& after, qsizetype limit);

}  // namespace tellora::tray::qt
