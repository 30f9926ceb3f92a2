// A multi-line text box with a length limit in the characters the reader sees (grapheme
// clusters, visible_length.h; a line break is one). An edit (typed, pasted, dropped or
// composed by an input method) is refused as a whole when it would leave the text longer than
// the limit and longer than before, so a character is never let in in part; an edit that does
// not lengthen the text is always accepted, so an overlong text set by the program can still
// be shortened. Programmatic setPlainText and insertPlainText are not limited.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <limits>

namespace tellora::tray::qt {

class CustomTextView : public QPlainTextEdit {
 public:
  explicit CustomTextView(QWidget* parent = nullptr);

  void setMaxTextLength(std::int32_t length) { maxTextLength_ = length; }
  std::int32_t maxTextLength() const { return maxTextLength_; }

  // Whether replacing the current selection with `inserted` is accepted.
  bool shouldChangeText(const QString& inserted) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  std::int32_t maxTextLength_ = std::numeric_limits<std::int32_t>::max();
};

}  // namespace tellora::tray::qt
