// The pop-up's close cross: a 12 by 12 button titled "X" that draws, instead of its title,
// two grey diagonals 2 pixels wide. Screen readers hear it as "Close"; keyboard users reach
// it with Tab and press it with Enter, Return or Space.
//
// Thread-safety: main thread only.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tellora::tray::qt {

inline const QColor kCloseCrossColor{128, 128, 128};

class CloseButton : public QAbstractButton {
 public:
  explicit CloseButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {12, 12}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tellora::tray::qt
