// The information list window as the core sees it: name/value rows with section
// headings ("##" keys), shown by the window layer, and their plain-text copy.
// Thread-safety: Show and the copy callback may run on different threads; a copy
// racing with a Show copies either the old or the new list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tray/common/fonts.h"
#include "tray/config/configuration.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::listview {

struct ListViewParameters {
  std::string Title;
  std::string Header;
  std::vector<config::KeyValue> Content;
  Font FontBig{};
  Font FontMedium{};
  Font FontSmall{};
  std::uint32_t ValueColumnColor = 0;  // 0xRRGGBB
};

// The clipboard text of `content`: "key value" lines; a heading ("##" key) is
// written without its prefix, followed by an empty line and, unless first,
// preceded by one.
std::string ClipboardText(const std::vector<config::KeyValue>& content);

class ListViewWindow {
 public:
  explicit ListViewWindow(window::WindowLayer& layer) : layer_(layer) {}

  // Builds the window; once, on the main thread, before the first Show.
  void Init() { layer_.initListWindow(); }
  // Keeps `params` for copying and shows them; returns at once.
  void Show(ListViewParameters params);
  // Puts the list shown last on the clipboard (the "Copy" button).
  void CopyToClipboard();

 private:
  window::WindowLayer& layer_;
  std::mutex mu_;
  std::shared_ptr<const ListViewParameters> shown_;  // guarded by mu_
};

}  // namespace tellora::tray::listview
