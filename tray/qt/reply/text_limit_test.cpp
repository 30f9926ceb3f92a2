/*
 * Checks the validator's limit by itself, then through a QLineEdit driven by key presses, pastes
 * and input-method commits. The edits fill the limit exactly and then go past it, so the last
 * accepted text and the first refused one are both compared. Tests that paste overwrite the
 * application's clipboard.
 */
#include "tray/qt/reply/text_limit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "tray/qt/text/one_character_samples.h"

namespace tellora::tray::qt {
namespace {

struct LimitedField {
  QLineEdit field;
  explicit LimitedField(int limit) {
    // The field is the parent and deletes the formatter; setValidator does not take ownership.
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
  // Each click is an edit of its own, so the first 50 pass and the last 10 are refused one by one.
  QTest::keyClicks(&f.field, QString(60, QLatin1Char('a')));
  EXPECT_EQ(f.field.text(), QString(50, QLatin1Char('a')));
}

TEST(CustomTextFieldFormatter, PasteBeyondTheLimitIsRefusedWhole) {
  LimitedField f(50);
  QTest::keyClicks(&f.field, QString(45, QLatin1Char('a')));
  // 45 + 10 = 55 is over 50, so nothing goes in; the five pasted below make exactly 50.
  QApplication::clipboard()->setText(QString(10, QLatin1Char('b')));
  f.field.paste();
  EXPECT_EQ(f.field.text(), QString(45, QLatin1Char('a')));  // not cut to five b's
  QApplication::clipboard()->setText(QStringLiteral("bbbbb"));
  f.field.paste();
  EXPECT_EQ(f.field.text(), QString(45, QLatin1Char('a')) + QStringLiteral("bbbbb"));
}

// Whatever way a character comes in, it takes one place of the limit, and it comes in whole
// or not at all.
TEST(CustomTextFieldFormatter, CountsCharactersAsTheyAreSeen) {
  // Four letters leave one place of five: the first insertion makes 5, the second would make 6.
  const QString four = QStringLiteral("abcd");
  for (const testing::OneCharacter& c : testing::OneCharacterSamples()) {
    LimitedField f(5);
    f.field.setText(four);
    QApplication::clipboard()->setText(c.text);
    f.field.paste();
    EXPECT_EQ(f.field.text(), four + c.text) << c.what << " pasted";
    f.field.paste();
    EXPECT_EQ(f.field.text(), four + c.text) << c.what << " pasted past the limit";

    // Frees the fifth place again, so the input method starts from the same state as the paste.
    f.field.setText(four);
    QInputMethodEvent commit;
    commit.setCommitString(c.text);
    QApplication::sendEvent(&f.field, &commit);
    EXPECT_EQ(f.field.text(), four + c.text) << c.what << " from an input method";
    QApplication::sendEvent(&f.field, &commit);
    EXPECT_EQ(f.field.text(), four + c.text) << c.what << " from an input method past the limit";
  }
}

TEST(CustomTextFieldFormatter, AMarkTypedAtTheLimitJoinsTheLetterBeforeIt) {
  LimitedField f(5);
  QTest::keyClicks(&f.field, QStringLiteral("abcde"));
  // The mark is sent as the event's text. It forms one cluster with the "e", so the count stays 5,
  // while the "f" typed next would make 6.
  QTest::sendKeyEvent(QTest::Click, &f.field, Qt::Key_unknown, QString::fromUtf8("\u0301"),
                      Qt::NoModifier);
  EXPECT_EQ(f.field.text(), QString::fromUtf8("abcde\u0301"));
  QTest::keyClicks(&f.field, QStringLiteral("f"));
  EXPECT_EQ(f.field.text(), QString::fromUtf8("abcde\u0301"));
}

}  // namespace
}  // namespace tellora::tray::qt
