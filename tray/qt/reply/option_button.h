// One option of a reply: a clickable label with a rounded 1-pixel border, shared by the
// message reply and the warning pop-up's reply. Keyboard users reach it with Tab, press it
// with Enter, Return or Space and move between the options with the arrow keys; screen
// readers see a push button named by its text.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <vector>

#include "tray/qt/access/accessible.h"
#include "tray/qt/reply/option_rows.h"

namespace tellora::tray::qt {

class OptionButton : public QWidget, public Pressable {
 public:
  using Clicked = std::function<void(OptionButton*)>;

  OptionButton(const QString& text, Clicked clicked, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // The button's size as the row rule wants it: text plus padding, or two text lines high
  // and `width` wide when `twoLines`.
  QSize ButtonSize(bool twoLines, int width) const;
  double ButtonWidth() const;

  // The colour of text and border when idle (normally the button colour).
  void SetTextColor(const QColor& color);
  // After a reply: green when chosen, grey otherwise; inert for good either way.
  void SetSent(bool chosen);
  // An empty option was clicked: the border turns red.
  void MarkInvalid();

  QColor textColor() const;
  QColor borderColor() const;
  bool hovered() const { return hovered_; }
  // Clicks the button as a mouse press would; false when it is disabled.
  bool Click();
  void Press() override { Click(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Gives the focus to the enabled option `step` places on among its siblings, if any.
  void FocusSibling(int step);

  QString text_;
  Clicked clicked_;
  QColor idle_;
  QColor sentColor_;  // valid once sent
  bool hovered_ = false;
  bool invalid_ = false;
};

// Lays `buttons` out in `rows` (a vertical layout of one horizontal row per line) by the
// row rule of option_rows.h for `width`, `spacing` pixels apart, replacing the rows it held
// before; the buttons get the sizes the rule gives them. Returns the rows.
OptionRows LayOutOptionRows(QVBoxLayout& rows, const std::vector<OptionButton*>& buttons, int width,
                            int spacing);

}  // namespace tellora::tray::qt
