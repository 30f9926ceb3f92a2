/*
 * Keeps the list shown last and gives it two forms: a flat sequence of cells for the window layer
 * and plain text for the clipboard. Show stores the parameters as one shared object, which
 * CopyToClipboard picks up later. The mutex guards only that pointer; formatting and layer calls
 * happen outside it.
 */
#include "tray/listview/listview.h"

namespace tellora::tray::listview {

namespace {

constexpr std::string_view kHeadingPrefix = "##";

}  // namespace

std::string ClipboardText(const std::vector<config::KeyValue>& content) {
  std::string text;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const config::KeyValue& row = content[i];
    if (row.Key.starts_with(kHeadingPrefix)) {
      // The row before has already ended its own line, so this one newline makes the empty line.
      if (i != 0) text += "\n";
      text += row.Key.substr(kHeadingPrefix.size()) + " " + row.Value + "\n\n";
    } else {
      text += row.Key + " " + row.Value + "\n";
    }
  }
  return text;
}

void ListViewWindow::Show(ListViewParameters params) {
  // Shared and const, so a copy in progress can go on reading this list after a later Show has
  // replaced it.
  auto kept = std::make_shared<const ListViewParameters>(std::move(params));
  {
    std::lock_guard lock(mu_);
    shown_ = kept;
  }
  window::ListWindowContent content{.title = kept->Title,
                                    .header = kept->Header,
                                    .fontBig = kept->FontBig.PFont,
                                    .fontMedium = kept->FontMedium.PFont,
                                    .fontSmall = kept->FontSmall.PFont,
                                    .valueColumnColor = kept->ValueColumnColor,
                                    .flatList = {}};
  content.flatList.reserve(kept->Content.size() * 2);
  // Row i ends up at positions 2i (key) and 2i + 1 (value). Heading keys keep their ## here,
  // unlike in the clipboard text.
  for (const config::KeyValue& row : kept->Content) {
    content.flatList.push_back(row.Key);
    content.flatList.push_back(row.Value);
  }
  layer_.showListWindow(std::move(content));
}

void ListViewWindow::CopyToClipboard() {
  std::shared_ptr<const ListViewParameters> shown;
  {
    std::lock_guard lock(mu_);
    shown = shown_;
  }
  if (shown) layer_.setClipboardText(ClipboardText(shown->Content));
}

}  // namespace tellora::tray::listview
