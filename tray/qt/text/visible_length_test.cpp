#include "tray/qt/text/visible_length.h"

#include <gtest/gtest.h>

#include "tray/qt/text/one_character_samples.h"

namespace tellora::tray::qt {
namespace {

using testing::FirstCodePoint;
using testing::OneCharacter;
using testing::OneCharacterSamples;

TEST(VisibleLength, CountsWhatTheReaderSees) {
  for (const OneCharacter& c : OneCharacterSamples()) {
    EXPECT_EQ(VisibleLength(c.text), 1) << c.what << " (" << c.text.size() << " units)";
    EXPECT_EQ(VisibleLength(c.text + c.text + QStringLiteral("x")), 3) << c.what;
  }
  struct Case {
    QString text;
    qsizetype length;
  };
  const Case cases[] = {
      {QString(), 0},
      {QStringLiteral("a"), 1},
      {QStringLiteral("a\r\nb"), 3},  // CR LF ends one line
      {QString::fromUtf8("你好，世界"), 5},
      {QString::fromUtf8("שלום"), 4},
      {QString::fromUtf8("สวัสดี"), 4},  // ส, วั, ส, ดี
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleLength(c.text), c.length) << c.text.toStdString();
}

// A limit of three: two x and one character fill it; one character more is refused, also
// when it is only the first part of a sequence.
TEST(KeepsWithinLimit, JudgesAnEditByTheCharactersItLeaves) {
  const QString two = QStringLiteral("xx");
  for (const OneCharacter& c : OneCharacterSamples()) {
    EXPECT_TRUE(KeepsWithinLimit(two, two + c.text, 3)) << c.what;
    EXPECT_FALSE(KeepsWithinLimit(two + c.text, two + c.text + c.text, 3)) << c.what;
    EXPECT_FALSE(KeepsWithinLimit(two + c.text, two + c.text + FirstCodePoint(c.text), 3))
        << c.what;
  }
}

TEST(KeepsWithinLimit, RefusesOnlyEditsThatGrowPastTheLimit) {
  struct Case {
    QString before, after;
    bool accepted;
  };
  const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
  const Case cases[] = {
      {QStringLiteral("abc"), QStringLiteral("abcd"), false},         // one past the limit
      {QStringLiteral("ab"), QStringLiteral("abcd"), false},          // a paste is refused whole
      {QStringLiteral("abc"), QStringLiteral("abd"), true},           // replaces one at the limit
      {QStringLiteral("abc"), QString::fromUtf8("abc\u0301"), true},  // a mark joins the c
      {QStringLiteral("ab") + flag.left(2), QStringLiteral("ab") + flag, true},  // completes it
      {QStringLiteral("abcde"), QStringLiteral("abcd"), true},     // an overlong text may shrink
      {QStringLiteral("abcde"), QStringLiteral("vwxyz"), true},    // ... or keep its length
      {QStringLiteral("abcde"), QStringLiteral("abcdef"), false},  // ... but not grow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepsWithinLimit(c.before, c.after, 3), c.accepted)
        << c.before.toStdString() << " -> " << c.after.toStdString();
  }
}

}  // namespace
}  // namespace tellora::tray::qt
