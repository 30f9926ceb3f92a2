// The information list window: a heading, a "Copy" button and a two-column table of
// name/value rows in which keys starting with "##" are section headings.
// Thread-safety: construct and use on the Qt main thread only (the window layer hops
// there before calling).
#pragma once

#include <functional>
#include <memory>

#include "tray/window/window_layer.h"

namespace tellora::tray::qt {

class ListWindow {
 public:
  // `onCopy` runs when the user presses "Copy" (the core's copy_list_view_data).
  explicit ListWindow(std::function<void()> onCopy);
  ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  // Fills, sizes and shows the window, centred on its screen.
  void Show(const window::ListWindowContent& content);

  // For tests and screenshots: the top-level widget (a QWidget*).
  void* Widget() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tellora::tray::qt
