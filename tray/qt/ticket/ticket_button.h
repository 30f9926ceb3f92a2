// The ticket form's "Send" button: white text on the button colour in a rounded box of
// 96 by 36, larger when the font needs more room for the text and its padding. Under the
// pointer it takes the hover colour and shows the pointing hand. A press anywhere on it runs
// the action at once, without waiting for the release. Keyboard users reach it with Tab and
// press it with Enter, Return or Space; focused, it draws a white ring inside its fill.
// Screen readers see a push button "Send".
//
// Thread-safety: main thread only, like every widget; the action runs on it.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>

#include "tray/qt/access/accessible.h"

namespace tellora::tray::qt {

class TicketButton : public QWidget, public Pressable {
 public:
  TicketButton(const QFont& font, std::function<void()> action, QWidget* parent = nullptr);

  QString text() const { return text_; }
  bool hovered() const { return hovered_; }
  // The fill and border colour: the button colour, or the hover colour under the pointer.
  QColor background() const;
  void Press() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString text_;
  std::function<void()> action_;
  bool hovered_ = false;
};

}  // namespace tellora::tray::qt
