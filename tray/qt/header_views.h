// The blue headers of the history window (with the "more" dots that open the status
// menu) and of the ticket window. Screen readers read a header as a heading with its text;
// the dots are a menu button "Menu" that keyboard users reach with Tab and press with
// Enter, Return or Space.
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace tellora::tray::qt {

inline constexpr int kHeaderHeight = 48;
inline const QColor kHeaderColor{2, 108, 207};
inline const QColor kHeaderHoverColor{40, 130, 214};

// The height of a header titled in `font`: 48, or more when a larger desktop text size would
// leave the title no margin above and below.
int HeaderHeight(const QFont& font);

// Paints `text` in white, centred in `bounds`, cut to at most `bounds` width − 96 (at its
// logical end: the ellipsis is on the left of Arabic or Hebrew).
void PaintHeaderText(QWidget& widget, const QRect& bounds, const QFont& font, const QString& text);

class HeaderView : public QWidget {
 public:
  // `onMore` gets the global position of a click on the "more" square.
  HeaderView(const QFont& font, std::function<void(QPoint)> onMore, QWidget* parent);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The 48-pixel-wide strip at the right end, as high as the header, that holds the three
  // dots (centred in it).
  QRect moreRect() const;
  bool hovering() const { return hover_; }
  // The invisible button over the dots that keyboards and screen readers press.
  QWidget* menuButton() const { return menuButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetHover(bool hover);

  QWidget* menuButton_;
  QFont font_;
  QString text_;
  bool hover_ = false;
  std::function<void(QPoint)> onMore_;
};

class TicketHeaderView : public QWidget {
 public:
  TicketHeaderView(const QFont& font, QWidget* parent);

  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont font_;
  QString text_;
};

}  // namespace tellora::tray::qt
