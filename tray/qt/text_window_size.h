// The text window's size rule: wide enough for its two labels (at least 200), as
// high as its content between 160 and 460, scrolling beyond that.
#pragma once

namespace tellora::tray::qt {

inline constexpr int kTextLabelMaxWidth = 460;  // both labels wrap at this width

struct TextWindowSize {
  int width = 0;          // W = max(200, max(title, text width) + 40)
  int height = 0;         // H = 160 when the content is lower, else min(content, 460)
  int contentHeight = 0;  // C = text height + 60 + title height
  bool scrolls = false;   // C > 460: a vertical scroller
  int windowHeight() const { return height + 40; }
  int documentHeight() const { return contentHeight < 160 ? 160 : contentHeight; }
};

// From the fitting sizes of the title and text labels.
TextWindowSize TextWindowSizeFor(int titleWidth, int titleHeight, int textWidth, int textHeight);

}  // namespace tellora::tray::qt
