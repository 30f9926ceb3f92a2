/*
 * Builds a plain text label and gives it the Notification accessible role at construction.
 */
#include "tray/qt/access/announcement_label.h"

#include "tray/qt/access/accessible.h"

namespace tellora::tray::qt {

AnnouncementLabel::AnnouncementLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  SetAccessibleRole(*this, QAccessible::Notification);
}

}  // namespace tellora::tray::qt
