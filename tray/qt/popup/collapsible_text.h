// The pop-up's message text: one line cut at the end with an ellipsis to fit its width
// while collapsed, the whole text wrapped at word boundaries once expanded. It never asks
// for more width than the layout gives it, so a long line cannot push its neighbours away.
//
// Thread-safety: main thread only.
#pragma once

#include <QLabel>
#include <QString>

namespace tellora::tray::qt {

class CollapsibleText : public QLabel {
 public:
  explicit CollapsibleText(QWidget* parent = nullptr);

  // One line, truncated at its tail to the label's width.
  void showCollapsed(const QString& line);
  // The whole text, wrapped at word boundaries.
  void showExpanded(const QString& text);

  bool expanded() const { return expanded_; }
  // Collapsed and too wide for the label's width, so shown cut (decided from the width now,
  // also before the label has handled its own resize).
  bool cut() const { return !expanded_ && elided() != content_; }
  // What was given, before any truncation.
  const QString& content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Elide();
  QString elided() const;

  QString content_;
  bool expanded_ = false;
};

}  // namespace tellora::tray::qt
