/*
 * Fills its whole area with black; the fixed height and expanding width let a layout stretch it
 * only sideways.
 */
#include "tray/qt/popup/separator_view.h"

#include <QPainter>

namespace tellora::tray::qt {

SeparatorView::SeparatorView(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SeparatorView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

}  // namespace tellora::tray::qt
