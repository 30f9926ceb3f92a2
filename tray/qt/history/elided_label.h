// A plain-text label that never asks for more width than it is given: on one line it
// truncates its text at the tail with an ellipsis, wrapped it breaks at word boundaries and
// fixes its height to what the wrapped text needs at its current width.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QLabel>
#include <QString>

namespace tellora::tray::qt {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return fullText_; }
  // Wrapped: all of the text over as many lines as needed; otherwise one truncated line.
  void setWrapped(bool wrapped);
  bool wrapped() const { return wrapped_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Refresh();

  QString fullText_;
  bool wrapped_ = false;
};

}  // namespace tellora::tray::qt
