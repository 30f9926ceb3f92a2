// The pop-up's icon: its image scaled to fit the view with its proportions kept, centred
// horizontally and at the top.
//
// Thread-safety: main thread only.
#pragma once

#include <QImage>
#include <QWidget>

namespace tellora::tray::qt {

class IconView : public QWidget {
 public:
  explicit IconView(QWidget* parent = nullptr);

  void setImage(const QImage& image);
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace tellora::tray::qt
