// Sizing of the information list window: the height of every row and the width of
// both columns, measured through a text-measuring function, and where the heading,
// the "Copy" button and the table go. Pure functions, callable from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tellora::tray::qt {

struct TextSize {
  double width = 0;
  double height = 0;
};

// Which of the table's two fonts a text is measured in.
enum class RowFont { kSectionHeading, kNormal };

using MeasureText = std::function<TextSize(const std::string& text, RowFont font)>;

struct ListRow {
  std::string name;  // a section heading's name without its "##"
  std::string value;
  bool isSectionHeading = false;
  double height = 0;
};

struct ListMeasures {
  std::vector<ListRow> rows;
  double nameWidth = 0;   // widest name + 5
  double valueWidth = 0;  // widest value + 5
  double totalHeight = 0;
};

// The rows of the flat list key, value, key, value, ...; a lone last key gets an
// empty value.
ListMeasures MeasureList(const std::vector<std::string>& flatList, const MeasureText& measure);

struct PixelSize {
  int width = 0;
  int height = 0;
};

// Top-left origin, y growing downwards.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kCopyButtonWidth = 90;
inline constexpr int kCopyButtonHeight = 35;

struct WindowLayout {
  PixelSize content;  // the window's inside
  PixelRect heading;
  PixelRect copyButton;
  PixelRect table;  // the scrolling area
  double nameColumnWidth = 0;
  double valueColumnWidth = 0;
  bool horizontalScroller = false;  // only when the width had to be capped
};

// Places everything for the measured rows, a heading label of `heading` size, on a
// screen whose usable area is `available`.
WindowLayout LayOutWindow(const ListMeasures& measures, PixelSize heading, PixelSize available);

}  // namespace tellora::tray::qt
