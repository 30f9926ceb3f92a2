/*
 * Keeps the image, tooltip and held count apart from the system tray icon, which exists only
 * between Create and Remove. The setters store their values at any time, and ShowIcon and
 * ShowTooltip do nothing while there is no tray icon. Create applies none of the stored values, so
 * an icon appears only with a later SetIcon or a changed count.
 */
#include "tray/qt/status_item.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

#include "tray/qt/status_badge.h"

namespace tellora::tray::qt {

StatusItem::StatusItem(std::function<void()> onLeftClick, QMenu* menu)
    : onLeftClick_(std::move(onLeftClick)), menu_(menu) {}

StatusItem::~StatusItem() = default;

void StatusItem::Create() {
  icon_ = std::make_unique<QSystemTrayIcon>();
  icon_->setContextMenu(menu_);
  // The tray icon is the context object, so destroying it also ends the connection.
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger && onLeftClick_) onLeftClick_();
                   });
}

void StatusItem::Remove() { icon_.reset(); }

Status StatusItem::SetIcon(const std::string& imageBytes, bool isTemplate) {
  QPixmap pixmap;
  // Decoding into a local pixmap leaves the former image in place when it fails.
  if (!pixmap.loadFromData(
          QByteArray(imageBytes.data(), static_cast<qsizetype>(imageBytes.size())))) {
    return Fail("status item: cannot decode the icon image");
  }
  image_ = pixmap;
  isTemplate_ = isTemplate;
  QIcon icon(pixmap);
  icon.setIsMask(isTemplate);
  // The window icon takes the plain image, never the badge.
  QApplication::setWindowIcon(icon);
  ShowIcon();
  return {};
}

void StatusItem::SetTooltip(const QString& text) {
  tooltip_ = text;
  ShowTooltip();
}

void StatusItem::SetHeldCount(int count) {
  if (count == heldCount_) return;
  heldCount_ = count;
  ShowIcon();
  ShowTooltip();
}

// A badge is coloured, so an icon carrying one is never a mask for the desktop to tint.
void StatusItem::ShowIcon() {
  if (!icon_ || image_.isNull()) return;
  QIcon icon(heldCount_ > 0 ? WithBadge(image_, heldCount_) : image_);
  icon.setIsMask(isTemplate_ && heldCount_ == 0);
  icon_->setIcon(icon);
  icon_->show();
}

void StatusItem::ShowTooltip() {
  if (!icon_) return;
  if (heldCount_ <= 0) {
    icon_->setToolTip(tooltip_);
    return;
  }
  // English has its own text for one; the translations give every plural form of theirs.
  const QString waiting =
      heldCount_ == 1
          ? QCoreApplication::translate("StatusItem", "1 message waiting")
          : QCoreApplication::translate("StatusItem", "%n messages waiting", nullptr, heldCount_);
  // With the tooltip "Tray" and 3 held, this gives "Tray", then "3 messages waiting" on a second
  // line.
  icon_->setToolTip(tooltip_.isEmpty() ? waiting : tooltip_ + QLatin1Char('\n') + waiting);
}

QRect StatusItem::Geometry() const { return icon_ ? icon_->geometry() : QRect(); }

}  // namespace tellora::tray::qt
