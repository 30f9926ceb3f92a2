// A black line 1 pixel high across its width, drawn below a pop-up view that has no window.
//
// Thread-safety: main thread only.
#pragma once

#include <QWidget>

namespace tellora::tray::qt {

class SeparatorView : public QWidget {
 public:
  explicit SeparatorView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tellora::tray::qt
