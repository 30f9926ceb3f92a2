/*
 * Keeps one image and paints it scaled to the widget's current size, so a resize needs no new
 * image.
 */
#include "tray/qt/popup/icon_view.h"

#include <QPainter>

#include "tray/qt/access/accessible.h"

namespace tellora::tray::qt {

IconView::IconView(QWidget* parent) : QWidget(parent) {
  SetAccessibleRole(*this, QAccessible::Graphic);  // named by the window: "Message", "Warning"
}

void IconView::setImage(const QImage& image) {
  image_ = image;
  update();
}

void IconView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  // A 200 by 100 image in a 50 by 50 view becomes 50 by 25, drawn at the top with the space left
  // below.
  const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target((width() - fitted.width()) / 2, 0, fitted.width(), fitted.height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
}

}  // namespace tellora::tray::qt
