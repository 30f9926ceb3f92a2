#include "tray/qt/listwindow/list_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tellora::tray::qt {

namespace {

constexpr std::string_view kSectionPrefix = "##";

// Breathing room below every text, and the extra room of a section heading: its
// line, and above a later heading a gap from the section before.
constexpr double kTextGap = 5;
constexpr double kSectionHeadingExtra = 10;
constexpr double kLaterSectionGap = 20;

// Margins around the table and the top band.
constexpr double kColumnExtra = 20;
constexpr double kSideMargins = 120;
constexpr int kBottomMargin = 40;
constexpr int kTopBandGap = 20;
constexpr int kTableGap = 15;
constexpr int kHeadingLeft = 30;
constexpr int kButtonRightMargin = 40;

// The window never covers more than this share of the usable screen.
constexpr double kScreenShare = 0.75;

ListRow MeasureRow(std::string key, std::string value, bool first, const MeasureText& measure,
                   double& keyWidth, double& valueWidth) {
  ListRow row;
  row.isSectionHeading = key.starts_with(kSectionPrefix);
  if (row.isSectionHeading) key.erase(0, kSectionPrefix.size());
  const TextSize keySize =
      measure(key, row.isSectionHeading ? RowFont::kSectionHeading : RowFont::kNormal);
  double keyHeight = keySize.height + kTextGap;
  if (row.isSectionHeading) keyHeight += kSectionHeadingExtra + (first ? 0 : kLaterSectionGap);
  const TextSize valueSize = measure(value, RowFont::kNormal);
  row.height = std::max(keyHeight, valueSize.height + kTextGap);
  keyWidth = std::max(keyWidth, keySize.width + kTextGap);
  valueWidth = std::max(valueWidth, valueSize.width + kTextGap);
  row.name = std::move(key);
  row.value = std::move(value);
  return row;
}

}  // namespace

ListMeasures MeasureList(const std::vector<std::string>& flatList, const MeasureText& measure) {
  ListMeasures out;
  for (std::size_t i = 0; i < flatList.size(); i += 2) {
    std::string value = i + 1 < flatList.size() ? flatList[i + 1] : std::string();
    out.rows.push_back(
        MeasureRow(flatList[i], std::move(value), i == 0, measure, out.nameWidth, out.valueWidth));
    out.totalHeight += out.rows.back().height;
  }
  return out;
}

WindowLayout LayOutWindow(const ListMeasures& measures, PixelSize heading, PixelSize available) {
  WindowLayout out;
  const int topLine = std::max(heading.height, kCopyButtonHeight);
  const int topBand = topLine + kTopBandGap;

  out.nameColumnWidth = measures.nameWidth + kColumnExtra;
  out.valueColumnWidth = measures.valueWidth + kColumnExtra;

  const double height =
      std::min(measures.totalHeight + topBand + kBottomMargin, available.height * kScreenShare);
  double width = measures.nameWidth + measures.valueWidth + kSideMargins;
  if (width > available.width * kScreenShare) {
    width = available.width * kScreenShare;
    out.horizontalScroller = true;
  }
  out.content = {static_cast<int>(std::floor(width)), static_cast<int>(std::floor(height))};

  // Heading and button sit on one line whose bottom is kTableGap + the band's gap
  // above the table.
  const int lineBottom = topLine + kTableGap;
  out.heading = {kHeadingLeft, lineBottom - heading.height, heading.width, heading.height};
  out.copyButton = {out.content.width - kCopyButtonWidth - kButtonRightMargin,
                    lineBottom - kCopyButtonHeight, kCopyButtonWidth, kCopyButtonHeight};
  const int tableTop = topBand + kTableGap;
  out.table = {0, tableTop, out.content.width, std::max(0, out.content.height - tableTop)};
  return out;
}

}  // namespace tellora::tray::qt
