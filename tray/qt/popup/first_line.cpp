/*
 * Finds where a text's first line ends and decides from measured widths whether "more" can be left
 * out.
 */
#include "tray/qt/popup/first_line.h"

namespace tellora::tray::qt {

bool isNewlineCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QString firstLine(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // CR LF needs no special case: the cut falls before the CR, so the LF goes with the rest.
    if (isNewlineCharacter(text[i])) return text.left(i);
  }
  return text;
}

bool moreLinkHidden(const MoreLinkMeasure& m) {
  return m.wholeText && !m.cut && m.lineWidth <= m.columnWidth - m.allowance;
}

}  // namespace tellora::tray::qt
