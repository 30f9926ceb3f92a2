#include "tray/qt/ticket/custom_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace tellora::tray::qt {
namespace {

TEST(AcceptsTextEdit, RefusesOnlyEditsThatGrowPastTheLimit) {
  struct Case {
    qsizetype length, removed, inserted;
    bool accepted;
  };
  const Case cases[] = {
      {9, 0, 1, true},                      // reaches the limit
      {10, 0, 1, false},                    // one past it
      {9, 0, 2, false},                     // a paste is refused whole, not cut
      {10, 1, 1, true},                     // replaces one by one at the limit
      {10, 1, 2, false}, {15, 1, 0, true},  // an overlong text may shrink
      {15, 3, 1, true},  {15, 2, 2, true},  // ... or keep its length
      {15, 0, 1, false},                    // ... but not grow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptsTextEdit(c.length, c.removed, c.inserted, 10), c.accepted)
        << c.length << " - " << c.removed << " + " << c.inserted;
  }
}

struct Box {
  CustomTextView view;
  Box() {
    view.setMaxTextLength(10);
    view.show();
    view.setFocus();
  }
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(&view, QKeySequence::Paste);
  }
  void SetText(const QString& text) {
    view.setPlainText(text);
    view.moveCursor(QTextCursor::End);
  }
  QString Text() const { return view.toPlainText(); }
};

TEST(CustomTextView, TypingStopsAtTheLimitLineBreaksIncluded) {
  Box box;
  QTest::keyClicks(&box.view, QStringLiteral("abcdefghi"));
  QTest::keyClick(&box.view, Qt::Key_Return);
  QTest::keyClick(&box.view, Qt::Key_Return);
  QTest::keyClicks(&box.view, QStringLiteral("xyz"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghi\n"));
}

TEST(CustomTextView, PasteBeyondTheLimitIsRefusedWhole) {
  Box box;
  box.SetText(QStringLiteral("abcdefgh"));
  box.Paste(QStringLiteral("123"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  box.view.paste();  // the same through the slot
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  box.Paste(QStringLiteral("12"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh12"));
}

TEST(CustomTextView, PasteOverASelectionCountsWhatItReplaces) {
  Box box;
  box.SetText(QStringLiteral("abcdefghij"));
  box.view.selectAll();
  box.Paste(QStringLiteral("0123456789"));
  EXPECT_EQ(box.Text(), QStringLiteral("0123456789"));
}

TEST(CustomTextView, OverlongTextCanShrinkOrKeepItsLengthButNotGrow) {
  Box box;
  box.SetText(QStringLiteral("abcdefghijklm"));  // 13, set by the program
  QTest::keyClick(&box.view, Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijkl"));
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  box.Paste(QStringLiteral("XY"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXY"));
  QTest::keyClicks(&box.view, QStringLiteral("z"));
  QTest::keyClick(&box.view, Qt::Key_Return);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXY"));
  QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClicks(&box.view, QStringLiteral("z"));
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefghijXz"));
}

TEST(CustomTextView, InputMethodCommitBeyondTheLimitIsDropped) {
  Box box;
  box.SetText(QStringLiteral("abcdefgh"));
  QInputMethodEvent tooLong;
  tooLong.setCommitString(QStringLiteral("123"));
  QApplication::sendEvent(&box.view, &tooLong);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh"));
  QInputMethodEvent fits;
  fits.setCommitString(QStringLiteral("12"));
  QApplication::sendEvent(&box.view, &fits);
  EXPECT_EQ(box.Text(), QStringLiteral("abcdefgh12"));
}

}  // namespace
}  // namespace tellora::tray::qt
