// An underlined link label: its text in the link colour with an underline while
// enabled, grey without underline while disabled. A click runs its action either way;
// the action decides what a disabled link means. While enabled it is also reached with Tab
// and pressed with Enter, Return or Space (drawing the focus ring meanwhile), and screen
// readers see it as a link named by its text.
//
// Thread-safety: main thread only.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

#include "tray/qt/access/accessible.h"

namespace tellora::tray::qt {

class LinkField : public QLabel, public Pressable {
  Q_OBJECT  // screen readers look the interface up by this class's name

      public :
      // The link colour defaults to the system blue.
      explicit LinkField(QWidget* parent = nullptr);
  explicit LinkField(const QColor& color, QWidget* parent = nullptr);

  void SetAction(std::function<void()> action) { action_ = std::move(action); }
  // Runs the action, enabled or not; Qt gives a disabled label no mouse events, so an
  // enclosing view that routes clicks calls this.
  void Click() {
    if (action_) action_();
  }
  void Press() override { Click(); }
  // Shows the text underlined in the link colour and enables the link.
  void setText(const QString& text);
  void setColor(const QColor& color);
  void setEnabled();
  void setDisabled();

  const QString& linkText() const { return text_; }
  QColor shownColor() const;
  bool underlined() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Show(const QColor& color, bool underline);

  QColor color_;
  QString text_;
  std::function<void()> action_;
};

}  // namespace tellora::tray::qt
