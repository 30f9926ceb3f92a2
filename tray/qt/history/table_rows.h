// The two simple row kinds of the history list: a one-pixel separator line and a group
// header ("Today (3)") inset 20 pixels from the left with 10 pixels above and below.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace tellora::tray::qt {

class TableSeparatorView : public QWidget {
 public:
  explicit TableSeparatorView(const QColor& color, QWidget* parent = nullptr);
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

class MessageTableHeader : public QLabel {
 public:
  static constexpr int kPadding = 10;
  static constexpr int kLeftInset = 20;

  MessageTableHeader(const QString& text, const QFont& font, QWidget* parent = nullptr);
  // Twice the padding plus one line of text in the header font.
  int fittingHeight() const;
};

}  // namespace tellora::tray::qt
