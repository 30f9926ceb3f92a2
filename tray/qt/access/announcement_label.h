// A label whose appearance a screen reader announces, as a web page's alert is: an error
// under a form field, "Reply Sent". Show it (or show it again) to announce its text.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QLabel>
#include <QString>

namespace tellora::tray::qt {

class AnnouncementLabel : public QLabel {
  Q_OBJECT  // screen readers look the interface up by this class's name

      public : explicit AnnouncementLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace tellora::tray::qt
