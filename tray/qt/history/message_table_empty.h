// The placard the history list shows when there are no messages: the no-messages image
// (142 by 142), "No Notifications Yet" in the big font and "Notifications will show up
// here." in the small font in grey, all centred and truncated at the tail when too wide.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "tray/qt/history/elided_label.h"

namespace tellora::tray::qt {

class MessageTableEmpty : public QWidget {
 public:
  MessageTableEmpty(const QImage& image, const QFont& bigFont, const QFont& smallFont,
                    QWidget* parent = nullptr);

  QLabel* imageView() const { return image_; }
  ElidedLabel* titleField() const { return title_; }
  ElidedLabel* textField() const { return text_; }

 private:
  QLabel* image_;
  ElidedLabel* title_;
  ElidedLabel* text_;
};

}  // namespace tellora::tray::qt
