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

TEST(PopupMoreLink, HiddenOnlyForOneLineThatFitsTheRoom) {
  // Room = width - link - icon - allowance = 300 - 30 - 78 - allowance.
  struct Case {
    double lineWidth;
    double allowance;
    bool wholeText;
    bool hidden;
  };
  const Case cases[] = {
      {100, 0, true, true},     // short line
      {192, 0, true, true},     // exactly the room
      {192.5, 0, true, false},  // just over
      {187, 5, true, true},     // exactly the room less the allowance
      {190, 5, true, false},    // within the allowance: too long for the warning view
      {190, 0, true, true},     // ... but not for the message view
      {10, 0, false, false},    // more lines follow
  };
  for (const auto& c : cases) {
    MoreLinkMeasure m;
    m.width = 300;
    m.linkWidth = 30;
    m.iconWidth = 78;
    m.lineWidth = c.lineWidth;
    m.allowance = c.allowance;
    m.wholeText = c.wholeText;
    EXPECT_EQ(moreLinkHidden(m), c.hidden) << c.lineWidth << " allowance " << c.allowance;
  }
}

}  // namespace
}  // namespace tellora::tray::qt
