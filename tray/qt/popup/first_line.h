// The collapsed form of a pop-up's text and the rule that decides whether the "more" link
// is needed, kept free of widgets so that tests can feed them plain strings and widths.
//
// Thread-safety: pure functions; safe from any thread.
#pragma once

#include <QString>

namespace tellora::tray::qt {

// True for every character that ends a line: LF, VT, FF, CR, NEL, LINE and PARAGRAPH
// SEPARATOR.
bool isNewlineCharacter(QChar c);

// The part of `text` before its first line-ending character; the whole text when it has none.
QString firstLine(const QString& text);

struct MoreLinkMeasure {
  double columnWidth = 0;  // the width the text really gets: its column in the laid-out view
  double lineWidth = 0;    // the first line's width in the text font
  double allowance = 0;    // extra room the view keeps free before the line counts as too long
  bool cut = false;        // the line shown was cut to fit
  bool wholeText = false;  // the first line is the whole text
};

// Whether the "more" link is hidden: the whole text is one line, shown uncut, and it fits its
// column less the allowance. Whenever the text shown is not the whole text, "more" shows.
bool moreLinkHidden(const MoreLinkMeasure& m);

}  // namespace tellora::tray::qt
