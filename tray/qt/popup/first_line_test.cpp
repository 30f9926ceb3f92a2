#include "tray/qt/popup/first_line.h"

#include <gmock/gmock.h>

namespace tellora::tray::qt {
namespace {

struct FirstLineCase {
  QString text;
  QString expected;
};

TEST(PopupFirstLine, EndsAtTheFirstLineEndingCharacter) {
  const FirstLineCase cases[] = {
      {"", ""},
      {"one line only", "one line only"},
      {"first\nsecond", "first"},
      {"first\r\nsecond", "first"},
      {"first\rsecond", "first"},
      {QStringLiteral("first\vsecond"), "first"},
      {QStringLiteral("first\fsecond"), "first"},
      {QString("first") + QChar(0x0085) + "second", "first"},
      {QString("first") + QChar(0x2028) + "second", "first"},
      {QString("first") + QChar(0x2029) + "second", "first"},
      {"\nstarts with a break", ""},
      {"tab\tis no break", "tab\tis no break"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstLine(c.text), c.expected) << c.text.toStdString();
  }
}

TEST(PopupMoreLink, HiddenOnlyForOneWholeLineThatFitsItsColumn) {
  struct Case {
    double lineWidth;
    double allowance;
    bool cut;
    bool wholeText;
    bool hidden;
  };
  // The text's column is 192 wide.
  const Case cases[] = {
      {100, 0, false, true, true},     // short line
      {192, 0, false, true, true},     // exactly the column
      {192.5, 0, false, true, false},  // just over
      {187, 5, false, true, true},     // exactly the column less the allowance
      {190, 5, false, true, false},    // within the allowance: too long for the warning view
      {190, 0, false, true, true},     // ... but not for the message view
      {10, 0, false, false, false},    // more lines follow
      {191, 0, true, true, false},     // the label cut it (its own rounding): always "more"
  };
  for (const auto& c : cases) {
    MoreLinkMeasure m;
    m.columnWidth = 192;
    m.lineWidth = c.lineWidth;
    m.allowance = c.allowance;
    m.cut = c.cut;
    m.wholeText = c.wholeText;
    EXPECT_EQ(moreLinkHidden(m), c.hidden) << c.lineWidth << " allowance " << c.allowance;
  }
}

}  // namespace
}  // namespace tellora::tray::qt
