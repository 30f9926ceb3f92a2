// The ticket form's "Send" button: white text on the button colour in a rounded box of
// 96 by 36. Under the pointer it takes the hover colour and shows the pointing hand. A press
// anywhere on it runs the action at once, without waiting for the release.
//
// Thread-safety: main thread only, like every widget; the action runs on it.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>

namespace tellora::tray::qt {

class TicketButton : public QWidget {
 public:
  TicketButton(const QFont& font, std::function<void()> action, QWidget* parent = nullptr);

  QString text() const { return text_; }
  bool hovered() const { return hovered_; }
  // The fill and border colour: the button colour, or the hover colour under the pointer.
  QColor background() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString text_;
  std::function<void()> action_;
  bool hovered_ = false;
};

}  // namespace tellora::tray::qt
