#include "tray/qt/reply/text_limit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace tellora::tray::qt {
namespace {

struct LimitedField {
  QLineEdit field;
  explicit LimitedField(int limit) {
    auto* formatter = new CustomTextFieldFormatter(&field);
    formatter->setMaximumLength(limit);
    field.setValidator(formatter);
  }
};

TEST(CustomTextFieldFormatter, StartsUnlimitedAndKeepsItsLimit) {
  CustomTextFieldFormatter formatter;
  EXPECT_EQ(formatter.maximumLength(), 2147483647);
  formatter.setMaximumLength(50);
  EXPECT_EQ(formatter.maximumLength(), 50);
}

TEST(CustomTextFieldFormatter, TypingStopsAtTheLimit) {
  LimitedField f(50);
  QTest::keyClicks(&f.field, QString(60, QLatin1Char('a')));
  EXPECT_EQ(f.field.text(), QString(50, QLatin1Char('a')));
}

TEST(CustomTextFieldFormatter, PasteBeyondTheLimitIsRefusedWhole) {
  LimitedField f(50);
  QTest::keyClicks(&f.field, QString(45, QLatin1Char('a')));
  QApplication::clipboard()->setText(QString(10, QLatin1Char('b')));
  f.field.paste();
  EXPECT_EQ(f.field.text(), QString(45, QLatin1Char('a')));  // not cut to five b's
  QApplication::clipboard()->setText(QStringLiteral("bbbbb"));
  f.field.paste();
  EXPECT_EQ(f.field.text(), QString(45, QLatin1Char('a')) + QStringLiteral("bbbbb"));
}

TEST(CustomTextFieldFormatter, CountsUtf16Units) {
  CustomTextFieldFormatter formatter;
  formatter.setMaximumLength(3);
  int pos = 0;
  QString twoUnits = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
  QString fourUnits = twoUnits + twoUnits;
  QString threeUnits = twoUnits + QStringLiteral("x");
  EXPECT_EQ(formatter.validate(threeUnits, pos), QValidator::Acceptable);
  EXPECT_EQ(formatter.validate(fourUnits, pos), QValidator::Invalid);
}

}  // namespace
}  // namespace tellora::tray::qt
