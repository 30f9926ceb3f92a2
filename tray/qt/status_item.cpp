#include "tray/qt/status_item.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QPixmap>

namespace tellora::tray::qt {

StatusItem::StatusItem(std::function<void()> onLeftClick, QMenu* menu)
    : onLeftClick_(std::move(onLeftClick)), menu_(menu) {}

StatusItem::~StatusItem() = default;

void StatusItem::Create() {
  icon_ = std::make_unique<QSystemTrayIcon>();
  icon_->setContextMenu(menu_);
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger && onLeftClick_) onLeftClick_();
                   });
}

void StatusItem::Remove() { icon_.reset(); }

Status StatusItem::SetIcon(const std::string& imageBytes, bool isTemplate) {
  QPixmap pixmap;
  if (!pixmap.loadFromData(
          QByteArray(imageBytes.data(), static_cast<qsizetype>(imageBytes.size())))) {
    return Fail("status item: cannot decode the icon image");
  }
  QIcon icon(pixmap);
  icon.setIsMask(isTemplate);
  QApplication::setWindowIcon(icon);
  if (icon_) {
    icon_->setIcon(icon);
    icon_->show();
  }
  return {};
}

void StatusItem::SetTooltip(const QString& text) {
  if (icon_) icon_->setToolTip(text);
}

QRect StatusItem::Geometry() const { return icon_ ? icon_->geometry() : QRect(); }

}  // namespace tellora::tray::qt
