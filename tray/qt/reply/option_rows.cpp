#include "tray/qt/reply/option_rows.h"

namespace tellora::tray::qt {

OptionRows arrangeOptionViews(const std::vector<double>& buttonWidths, double width) {
  OptionRows result;
  std::vector<std::size_t> row;
  double rowWidth = 0;
  for (std::size_t i = 0; i < buttonWidths.size(); ++i) {
    const double buttonWidth = buttonWidths[i];
    result.twoLines.push_back(width > 0 && buttonWidth > width);
    // A wrapped button still reports its one-line width as its fitting width, which keeps
    // it alone in its row.
    const double sum = rowWidth + buttonWidth;
    if (!row.empty() && sum > width) {
      result.rows.push_back(std::move(row));
      row = {};
      rowWidth = buttonWidth;
    } else {
      rowWidth = sum;
    }
    row.push_back(i);
  }
  if (!row.empty()) result.rows.push_back(std::move(row));
  return result;
}

}  // namespace tellora::tray::qt
