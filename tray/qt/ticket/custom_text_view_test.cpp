/*
 * Drives a CustomTextView with a limit of ten through key events, the clipboard and input method
 * events, and compares its text after the edits. Tests start from a fresh Box and often fill it
 * with SetText, which the limit does not hold back, so that the next edit is the one judged.
 */
#include "tray/qt/ticket/custom_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include "tray/qt/text/one_character_samples.h"

namespace tellora::tray::qt {
namespace {

struct Box {
  CustomTextView view;
  Box() {
    view.setMaxTextLength(10);
    view.show();
    view.setFocus();
  }
  // Goes the way of a user's paste: the key sequence reaches keyPressEvent, which finds no typed
  // text in it, and the insertion is then judged in insertFromMimeData. The clipboard keeps the
  // text afterwards.
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(&view, QKeySequence::Paste);
  }
  void SetText(const QString& text) {
    view.setPlainText(text);
    // setPlainText leaves the cursor at the start, where typed text would go in front and
    // Backspace would delete nothing.
    view.moveCursor(QTextCursor::End);
  }
  QString Text() const { return view.toPlainText(); }
};

TEST(CustomTextView, TypingStopsAtTheLimitLineBreaksIncluded) {
  Box box;
  QTest::keyClicks(&box.view, QStringLiteral("abcdefghi"));
  QTest::keyClick(&box.view, Qt::Key_Return);
  // Nine letters and one break already make ten, so this break and the letters after it are
  // swallowed.
  QTest::keyClick(&box.view, Qt::Key_Return);
  QTest::keyClicks(&box.view, QStringLiteral("xyz"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghi\n"));
}

TEST(CustomTextView, PasteBeyondTheLimitIsRefusedWhole) {
  Box box;
  box.SetText(QStringLiteral("abcdefgh"));
  box.Paste(QStringLiteral("123"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  // The clipboard still holds 123, and 8 + 3 is one too many again.
  box.view.paste();  // the same through the slot
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  box.Paste(QStringLiteral("12"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh12"));
}

TEST(CustomTextView, PasteOverASelectionCountsWhatItReplaces) {
  Box box;
  box.SetText(QStringLiteral("abcdefghij"));
  box.view.selectAll();
  // Ten go and ten come: the result is ten, although the box was full.
  box.Paste(QStringLiteral("0123456789"));
  EXPECT_EQ(box.Text(), QStringLiteral("0123456789"));
}

TEST(CustomTextView, OverlongTextCanShrinkOrKeepItsLengthButNotGrow) {
  Box box;
  box.SetText(QStringLiteral("abcdefghijklm"));  // 13, set by the program
  // Backspace types no printable text, so it is passed on without asking about the limit.
  QTest::keyClick(&box.view, Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijkl"));
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  // The two selected letters give way to two others: twelve before and after, over the limit but
  // not longer.
  box.Paste(QStringLiteral("XY"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXY"));
  QTest::keyClicks(&box.view, QStringLiteral("z"));
  QTest::keyClick(&box.view, Qt::Key_Return);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXY"));
  // With one letter selected, the same z that was just refused only replaces, so it is accepted.
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClicks(&box.view, QStringLiteral("z"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXz"));
}

TEST(CustomTextView, InputMethodCommitBeyondTheLimitIsDropped) {
  Box box;
  box.SetText(QStringLiteral("abcdefgh"));
  QInputMethodEvent tooLong;
  tooLong.setCommitString(QStringLiteral("123"));
  // The view passes on a copy of the event without its commit string, so nothing of the 123
  // arrives.
  QApplication::sendEvent(&box.view, &tooLong);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  QInputMethodEvent fits;
  fits.setCommitString(QStringLiteral("12"));
  QApplication::sendEvent(&box.view, &fits);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh12"));
}

// Whatever way a character comes in, it takes one place of the limit, and it comes in whole
// or not at all.
TEST(CustomTextView, CountsCharactersAsTheyAreSeen) {
  const QString nine = QStringLiteral("abcdefghi");
  for (const testing::OneCharacter& c : testing::OneCharacterSamples()) {
    Box box;
    box.SetText(nine);
    box.Paste(c.text);
    EXPECT_EQ(box.Text(), nine + c.text) << c.what << " pasted";
    box.Paste(c.text);
    EXPECT_EQ(box.Text(), nine + c.text) << c.what << " pasted past the limit";

    // Back to nine, so that the input method gets the same one free place as the paste.
    box.SetText(nine);
    QInputMethodEvent commit;
    commit.setCommitString(c.text);
    QApplication::sendEvent(&box.view, &commit);
    EXPECT_EQ(box.Text(), nine + c.text) << c.what << " from an input method";
    QApplication::sendEvent(&box.view, &commit);
    EXPECT_EQ(box.Text(), nine + c.text) << c.what << " from an input method past the limit";
  }
}

TEST(CustomTextView, AMarkTypedAtTheLimitJoinsTheLetterBeforeIt) {
  Box box;
  box.SetText(QStringLiteral("abcdefghij"));
  // The event carries the mark as its text. Joined to the j it makes eleven units but still ten
  // characters; the k after it would be an eleventh.
  QTest::sendKeyEvent(QTest::Click, &box.view, Qt::Key_unknown, QString::fromUtf8("\u0301"),
                      Qt::NoModifier);
  EXPECT_EQ(box.Text(), QString::fromUtf8("abcdefghij\u0301"));
  QTest::keyClicks(&box.view, QStringLiteral("k"));
  EXPECT_EQ(box.Text(), QString::fromUtf8("abcdefghij\u0301"));
}

}  // namespace
}  // namespace tellora::tray::qt
