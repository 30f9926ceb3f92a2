// The status item: the tray icon in the desktop's notification area, with its
// tooltip, its menu and the clicks on it.
//
// The menu is the icon's own: where the desktop hosts icons over D-Bus (StatusNotifier), it
// is exported there and the desktop draws it on a right click, with its submenus and
// separators; where the icon is embedded (XEmbed), Qt pops it up at the click.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QMenu>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>

#include "common/error/error.h"

namespace tellora::tray::qt {

class StatusItem {
 public:
  // `menu` outlives the item.
  StatusItem(std::function<void()> onLeftClick, QMenu* menu);
  ~StatusItem();

  // A new item, replacing an earlier one; it shows once it has an icon.
  void Create();
  void Remove();
  // PNG (or any image Qt reads) bytes: the item's icon and the application's icon.
  // `isTemplate` marks it as a mask image where the desktop draws such images itself.
  Status SetIcon(const std::string& imageBytes, bool isTemplate);
  void SetTooltip(const QString& text);
  // Shows that `count` messages are held back: a badge on the icon and a line under the
  // tooltip; 0 takes both away.
  void SetHeldCount(int count);

  // The item, or null while hidden.
  QSystemTrayIcon* Icon() const { return icon_.get(); }
  // Where the icon is on the screen; empty when there is none or the host does not say.
  QRect Geometry() const;

 private:
  std::function<void()> onLeftClick_;
  QMenu* menu_;
  void ShowIcon();
  void ShowTooltip();

  std::unique_ptr<QSystemTrayIcon> icon_;
  QPixmap image_;  // the configured icon, without badge
  bool isTemplate_ = false;
  QString tooltip_;  // the configured tooltip
  int heldCount_ = 0;
};

}  // namespace tellora::tray::qt
