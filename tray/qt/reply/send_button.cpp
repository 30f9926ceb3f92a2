/*
 * Draws a square send button, with a tinted icon or a plain arrow when there is none, and leaves
 * the clicking to QAbstractButton. Enter and leave events record the hover, which painting checks
 * against the real pointer position before it picks the tint. The tint goes onto a copy at each
 * paint, so the stored image keeps its own colours.
 */
#include "tray/qt/reply/send_button.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/focus_ring.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"
#include "tray/qt/screen_images.h"

namespace tellora::tray::qt {
namespace {

constexpr int kSide = 40;
const QSize kImageSize{22, 19};

QImage Tinted(const QImage& image, const QColor& color) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&out);
  // SourceIn keeps the image's alpha and replaces its colour: clear pixels stay clear, and
  // half-transparent edges get the tint at half strength.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(out.rect(), color);
  return out;
}

}  // namespace

SendButton::SendButton(QWidget* parent)
    : QAbstractButton(parent), normal_(kButtonColor), hover_(kHoveredButton) {
  setFixedSize(kSide, kSide);
  TakeKeyboardFocus(*this);
  setAccessibleName(QCoreApplication::translate("Reply", "Send reply"));
}

void SendButton::SetImage(const QImage& image) {
  image_ = ScaledForScreen(image, kImageSize);
  update();
}

void SendButton::paintEvent(QPaintEvent*) {
  if (hovered_ && !PointerIsOver(*this)) {  // moved away by a layout, not by the pointer
    hovered_ = false;
    unsetCursor();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The arrow points the way the text runs: to the left in a language written right to left.
  painter.save();
  if (isRightToLeft()) {
    // Together the two calls turn x into width() - x, so on 40 pixels 10 lands on 30. Without the
    // shift the mirrored drawing would fall left of the button.
    painter.translate(width(), 0);
    painter.scale(-1, 1);
  }
  if (!image_.isNull()) {
    const QImage tinted = Tinted(image_, tint());
    // An image for a dense screen has more pixels than it covers: 44 by 38 at a ratio of 2 takes
    // up 22 by 19, and that is the size to centre.
    const QSizeF size = tinted.deviceIndependentSize();
    painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                      tinted);
  } else {
    QPainterPath arrow;  // stands in when the caller gave no reply icon
    const QPointF c = rect().center();
    arrow.moveTo(c.x() - 3, c.y() - 7);
    arrow.lineTo(c.x() + 4, c.y());
    arrow.lineTo(c.x() - 3, c.y() + 7);
    painter.setPen(QPen(tint(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
  }
  // Ends the mirroring, so the focus ring is painted in the button's normal coordinates.
  painter.restore();
  PaintFocusRing(painter, *this);
}

void SendButton::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void SendButton::enterEvent(QEnterEvent*) {
  if (!isEnabled()) return;
  hovered_ = true;
  setCursor(Qt::PointingHandCursor);
  update();
}

// Unlike enterEvent this does not ask whether the button is enabled, so one that was disabled
// under the pointer still loses its hover look.
void SendButton::leaveEvent(QEvent*) {
  hovered_ = false;
  unsetCursor();
  update();
}

}  // namespace tellora::tray::qt
