/*
 * Derives the text window's width, height and need to scroll from the fitting sizes of its two
 * labels.
 */
#include "tray/qt/text_window_size.h"

#include <algorithm>

namespace tellora::tray::qt {

namespace {

constexpr int kMinWidth = 200;
constexpr int kMinHeight = 160;
constexpr int kMaxHeight = 460;
constexpr int kSideInsets = 40;     // 20 on each side
constexpr int kVerticalSpace = 60;  // 20 above, 20 between the labels, 20 below

}  // namespace

TextWindowSize TextWindowSizeFor(int titleWidth, int titleHeight, int textWidth, int textHeight) {
  TextWindowSize size;
  // Title 100 by 22 and text 300 by 379: width 340, content 379 + 60 + 22 = 461, so height 460,
  // scrolling.
  size.width = std::max(kMinWidth, std::max(titleWidth, textWidth) + kSideInsets);
  size.contentHeight = textHeight + kVerticalSpace + titleHeight;
  size.scrolls = size.contentHeight > kMaxHeight;
  size.height =
      size.contentHeight < kMinHeight ? kMinHeight : std::min(size.contentHeight, kMaxHeight);
  return size;
}

}  // namespace tellora::tray::qt
