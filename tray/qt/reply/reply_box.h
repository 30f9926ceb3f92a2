// The rounded box that holds the reply field and the send button (or, once sent, the
// "Reply Sent" label): a 1-pixel border, corner radius 5, a grey wash once sent.
//
// Thread-safety: main thread only.
#pragma once

#include <QColor>
#include <QWidget>

namespace tellora::tray::qt {

class ReplyBox : public QWidget {
 public:
  explicit ReplyBox(QWidget* parent = nullptr);

  void SetBorderColor(const QColor& color);
  void SetBackground(const QColor& color);  // an invalid colour paints none
  QColor borderColor() const { return border_; }
  QColor background() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor border_;
  QColor background_;
};

}  // namespace tellora::tray::qt
