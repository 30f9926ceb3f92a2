// The status item: the tray icon in the desktop's notification area, with its
// tooltip and the clicks on it.
//
// Thread-safety: main thread only, like every widget.
#pragma once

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
  StatusItem(std::function<void()> onLeftClick, std::function<void()> onRightClick);
  ~StatusItem();

  // A new item, replacing an earlier one; it shows once it has an icon.
  void Create();
  void Remove();
  // PNG (or any image Qt reads) bytes: the item's icon and the application's icon.
  // `isTemplate` marks it as a mask image where the desktop draws such images itself.
  Status SetIcon(const std::string& imageBytes, bool isTemplate);
  void SetTooltip(const QString& text);

  // The item, or null while hidden.
  QSystemTrayIcon* Icon() const { return icon_.get(); }
  // Where the icon is on the screen; empty when there is none or the host does not say.
  QRect Geometry() const;

 private:
  std::function<void()> onLeftClick_;
  std::function<void()> onRightClick_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tellora::tray::qt
