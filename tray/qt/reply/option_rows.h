// The rule that lays option buttons out in rows, kept free of widgets so that both reply
// views share it and tests can feed it plain widths.
//
// Thread-safety: a pure function; safe from any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace tellora::tray::qt {

// A button is its text width plus this, so the text keeps 10 points on either side.
inline constexpr double kOptionHorizontalPadding = 20;
// A button is its text height (or twice it, when wrapped) plus this.
inline constexpr double kOptionVerticalPadding = 14;

struct OptionRows {
  std::vector<std::vector<std::size_t>> rows;  // indices into the button widths, in order
  std::vector<bool> twoLines;                  // per button: wider than the area, so wrapped
};

// Puts buttons of the given widths (text width + kOptionHorizontalPadding) into rows no
// wider than `width`, in order; the spacing between buttons is not counted. The first
// button always opens the first row; a button wider than `width` is two lines high and
// alone in its row. With `width` 0 or less every button after the first starts a row.
OptionRows arrangeOptionViews(const std::vector<double>& buttonWidths, double width);

}  // namespace tellora::tray::qt
