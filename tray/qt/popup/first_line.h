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
  double width = 0;        // the pop-up's width
  double linkWidth = 0;    // the "more" link's natural width
  double iconWidth = 0;    // the icon image's width in pixels
  double lineWidth = 0;    // the first line's width in the text font
  double allowance = 0;    // extra room the view grants before the line counts as too long
  bool wholeText = false;  // the first line is the whole text
};

// Whether the "more" link is hidden: the whole text is one line and it fits beside the link
// and the icon, less the allowance.
bool moreLinkHidden(const MoreLinkMeasure& m);

}  // namespace tellora::tray::qt
