// The frame around one ticket input: a rounded 1-pixel border, grey normally and red while
// the form reports an error for that input, with the input laid inside at a fixed padding.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

namespace tellora::tray::qt {

inline const QColor kFieldBorderGrey{128, 128, 128};

class FieldBox : public QWidget {
 public:
  // Takes `content` as its child, inset by `padding`.
  FieldBox(QWidget* content, const QMargins& padding, QWidget* parent = nullptr);

  // Red border when `invalid`, grey otherwise.
  void SetInvalid(bool invalid);
  bool invalid() const { return invalid_; }
  QColor borderColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool invalid_ = false;
};

}  // namespace tellora::tray::qt
