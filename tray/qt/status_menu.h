// The status menu ("Contextual Menu") with its submenus to any depth.
//
// A submenu handle (from AddMenu) points to an internal reference that turns empty
// when RemoveAll deletes the submenu; later calls with it change nothing.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "tray/window/window_layer.h"

namespace tellora::tray::qt {

class StatusMenu {
 public:
  // `onSelected` gets the id of a chosen item.
  explicit StatusMenu(std::function<void(std::int32_t)> onSelected);
  ~StatusMenu();

  // A null `menu` means the status menu itself.
  void AddItem(const window::NativeHandle& menu, const QString& title, std::int32_t id);
  window::NativeHandle AddMenu(const window::NativeHandle& menu, const QString& title);
  void AddSeparator(const window::NativeHandle& menu);
  // Empties the status menu; its submenus are deleted with their items.
  void RemoveAll();
  void PopUp(QPoint globalPosition);

  QMenu* Menu() const { return menu_.get(); }
  // Takes the menu's own title in the language chosen since it was made.
  void Retranslate();
  // A submenu handle to no menu: calls with it change nothing.
  static window::NativeHandle NoMenu();
  // The QMenu behind a submenu handle; null once deleted.
  static QMenu* Submenu(const window::NativeHandle& menu);

 private:
  QMenu* Target(const window::NativeHandle& menu) const;

  std::function<void(std::int32_t)> onSelected_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace tellora::tray::qt
