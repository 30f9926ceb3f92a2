/*
 * Counts grapheme clusters by walking their boundaries, and judges an edit by the counts before
 * and after it.
 */
#include "tray/qt/text/visible_length.h"

#include <QTextBoundaryFinder>

namespace tellora::tray::qt {

qsizetype VisibleLength(const QString& text) {
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (boundaries.toNextBoundary() > 0) ++count;
  return count;
}

bool KeepsWithinLimit(const QString& before, const QString& after, qsizetype limit) {
  const qsizetype length = VisibleLength(after);
  // At limit 3, five to four passes, three to four fails.
  return length <= limit || length <= VisibleLength(before);
}

}  // namespace tellora::tray::qt
