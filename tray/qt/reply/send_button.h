// The reply's send button: an image drawn as a template in one tint colour, tinted the
// hover colour with a pointing hand while the mouse is over it. Keyboard users reach it with
// Tab and press it with Enter, Return or Space; screen readers see a button "Send reply".
//
// Thread-safety: main thread only.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include "tray/qt/access/contrast.h"

namespace tellora::tray::qt {

class SendButton : public QAbstractButton {
 public:
  explicit SendButton(QWidget* parent = nullptr);

  // The image is scaled to 22 by 19 and only its alpha is used; a null image draws a
  // plain forward arrow.
  void SetImage(const QImage& image);
  QColor tint() const { return ForText(hovered_ ? hover_ : normal_); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage image_;
  QColor normal_;
  QColor hover_;
  bool hovered_ = false;
};

}  // namespace tellora::tray::qt
