/*
 * Drives a real, shown TicketView through its inputs and its send action and checks what comes out
 * of the three callbacks. Form owns the view together with the record of those calls and the code
 * that the check callback returns, so a test sets the code, fills the fields, calls
 * sendTicketAction and then reads checked, sent and closed. ExpectOnlyError and ExpectNoError read
 * the visible labels and red frames after such an attempt. Other tests measure the layout at two
 * widths and several font scales, or feed keys, pastes and mouse events. A QApplication has to
 * exist before the first Form is built.
 */
#include "tray/qt/ticket/ticket_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loops over this list prove that no other frame turned red, so a field left out here would escape
// those checks.
constexpr TicketField kAllFields[] = {TicketField::kName,    TicketField::kPhoneCode,
                                      TicketField::kPhone,   TicketField::kEmail,
                                      TicketField::kSubject, TicketField::kDescription};
// Expected for check codes 1, 3, 4, 5 and 6; code 2 has a text of its own about the email address.
const QString kProhibited = QStringLiteral("Please don't use prohibited values");

// The size is set in pixels, not points, so the measured layouts don't shift with the screen's
// DPI.
QFont Font(int pixels, QFont::Weight weight) {
  QFont font(QStringLiteral("Roboto"));
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

// No value has white space at its ends, so its trimmed form equals the typed one and both
// `checked` and `sent` can be compared with it. The designated initialisers have to follow the
// order in which TicketValues declares its members.
const TicketValues kValid{.subject = "Printer jams",
                          .email = "ann.lee@example.com",
                          .description = "It jams on every second page.",
                          .name = "Ann Lee",
                          .phoneCode = "+44",
                          .phone = "2071234567"};

// The callbacks capture `this`, so a Form must stay where it was built; the QWidget inside already
// rules out copying it. The records are declared before the view, so they exist before the view
// can call back and outlive it on destruction.
struct Form {
  // What the check callback answers: 0 lets the ticket through, any other value used here stops
  // it. Set it before sendTicketAction.
  int code = 0;
  std::vector<TicketValues> checked;
  std::vector<TicketValues> sent;
  int closed = 0;
  TicketView view{
      Font(18, QFont::Medium), Font(14, QFont::Normal),
      TicketCallbacks{.check =
                          [this](const TicketValues& values) {
                            // The values are recorded before the code is returned, so `checked`
                            // counts refused attempts as well as accepted ones.
                            checked.push_back(values);
                            return code;
                          },
                      .send = [this](const TicketValues& values) { sent.push_back(values); },
                      .close = [this] { ++closed; }}};

  // The view must be shown and its events processed before a test reads it: a child of a hidden
  // widget reports isVisible() as false, and the layout has not yet placed anything. 602 is the
  // room the ticket window leaves the form: 650 less the 48 of its header.
  explicit Form(int width = 450) {
    view.resize(width, 602);
    view.show();
    QApplication::processEvents();
  }

  // The description is a multi-line edit and takes setPlainText, so it is split off first; Line
  // returns null for it.
  void Set(TicketField field, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (field == TicketField::kDescription) {
      view.descInput()->setPlainText(value);
    } else {
      Line(field)->setText(value);
    }
  }
  // Writes all six fields, which also replaces the "+1" a fresh form starts with.
  void Fill(const TicketValues& v) {
    Set(TicketField::kName, v.name);
    Set(TicketField::kPhoneCode, v.phoneCode);
    Set(TicketField::kPhone, v.phone);
    Set(TicketField::kEmail, v.email);
    Set(TicketField::kSubject, v.subject);
    Set(TicketField::kDescription, v.description);
  }
  // Returns null for kDescription, the one field that is no QLineEdit. For the other five the
  // result can be used without a check.
  QLineEdit* Line(TicketField field) const {
    switch (field) {
      case TicketField::kName:
        return view.nameInput();
      case TicketField::kPhoneCode:
        return view.phoneCodeInput();
      case TicketField::kPhone:
        return view.phoneInput();
      case TicketField::kEmail:
        return view.emailInput();
      case TicketField::kSubject:
        return view.ticketSubjectInput();
      case TicketField::kDescription:
        break;
    }
    return nullptr;
  }
  // Five labels stand against six fields: the phone code and the number have no separate entries
  // here.
  std::vector<QLabel*> ErrorLabels() const {
    return {view.nameError(), view.phoneCodeError(), view.emailError(), view.ticketSubjectError(),
            view.descError()};
  }
};

// Exactly one error label is shown, with `text`, and exactly the frame of `field` is red.
void ExpectOnlyError(const Form& form, TicketField field, const QString& text) {
  QLabel* shown = form.view.errorLabel(field);
  for (QLabel* label : form.ErrorLabels()) {
    // Comparing the two booleans tests both directions at once: the expected label must be visible
    // and every other one hidden.
    EXPECT_EQ(label->isVisible(), label == shown) << label->text().toStdString();
  }
  // The text is checked apart from the label because one label can carry different messages: the
  // email label says "please type a valid email" for an empty field and "Please type a valid
  // email" for check code 2.
  EXPECT_EQ(shown->text(), text);
  for (TicketField f : kAllFields) {
    EXPECT_EQ(form.view.redBorder(f), f == field) << static_cast<int>(f);
  }
}

// Hidden labels only mean something while the view itself is shown. That holds even after a
// successful send, since Form's close callback counts the call and leaves the view open.
void ExpectNoError(const Form& form) {
  for (QLabel* label : form.ErrorLabels()) EXPECT_FALSE(label->isVisible());
  for (TicketField f : kAllFields) EXPECT_FALSE(form.view.redBorder(f));
}

TEST(TicketView, FreshFormIsEmptyExceptTheCountryCode) {
  Form form;
  // Starts from default TicketValues and sets only the country code, so text left in any other
  // field makes the comparison fail.
  TicketValues fresh;
  fresh.phoneCode = "+1";
  EXPECT_EQ(form.view.values(), fresh);
  EXPECT_EQ(form.view.nameLabel()->text(), QStringLiteral("Name:"));
  EXPECT_EQ(form.view.phoneLabel()->text(), QStringLiteral("Phone:"));
  EXPECT_EQ(form.view.emailLabel()->text(), QStringLiteral("Email:"));
  EXPECT_EQ(form.view.ticketSubjectLabel()->text(), QStringLiteral("Ticket Subject:"));
  EXPECT_EQ(form.view.descLabel()->text(), QStringLiteral("Description:"));
  EXPECT_EQ(form.view.nameLabel()->font().pixelSize(), 18);
  EXPECT_EQ(form.view.nameInput()->font().pixelSize(), 14);
  EXPECT_EQ(form.view.sendButton()->text(), QStringLiteral("Send"));
  ExpectNoError(form);

  // The error labels already hold a text, a side and a colour while hidden; this row type lists
  // what each starts with.
  struct Initial {
    QLabel* label;
    const char* text;
    Qt::Alignment side;
  };
  const Initial initial[] = {
      {form.view.nameError(), "please type a name", Qt::AlignRight},
      {form.view.phoneCodeError(), "Please type your phone number country code", Qt::AlignLeft},
      {form.view.emailError(), "please type a valid email", Qt::AlignLeft},
      {form.view.ticketSubjectError(), "please type a ticket subject", Qt::AlignRight},
      {form.view.descError(), "please type a description", Qt::AlignRight},
  };
  for (const Initial& i : initial) {
    EXPECT_EQ(i.label->text(), QString::fromUtf8(i.text));
    // The mask drops the vertical alignment bits, so only the left or right side is compared.
    EXPECT_EQ(i.label->alignment() & Qt::AlignHorizontal_Mask, i.side) << i.text;
    EXPECT_EQ(i.label->palette().color(QPalette::WindowText), kInvalidRed);
  }
}

// All widths follow from a side margin of 32: 450 - 2 * 32 = 386 for a full-width frame.
TEST(TicketView, FitsTheTicketAreaOfANarrowWindow) {
  Form form(450);
  const TicketView& v = form.view;
  EXPECT_EQ(v.nameLabel()->y(), 24);
  EXPECT_EQ(v.frame(TicketField::kName)->geometry(),
            QRect(32, v.frame(TicketField::kName)->y(), 386, 40));
  EXPECT_EQ(v.frame(TicketField::kEmail)->height(), 40);
  EXPECT_EQ(v.frame(TicketField::kSubject)->height(), 40);
  EXPECT_EQ(v.frame(TicketField::kDescription)->height(), 80);
  EXPECT_EQ(v.frame(TicketField::kPhoneCode)->size(), QSize(100, 40));
  // 450 leaves no room for a 300-wide number next to the code: the number gives way.
  EXPECT_EQ(v.frame(TicketField::kPhone)->size(), QSize(450 - 64 - 100 - 10, 40));
  // The input sits 10 from the left and right of its frame, 386 - 20 = 366 wide, and centred in
  // height: 11 + 18 + 11 = 40.
  EXPECT_EQ(v.nameInput()->geometry(), QRect(10, 11, 386 - 20, 18));
  // Here the vertical inset is 7: 7 + 66 + 7 = 80, the height of the description's frame.
  EXPECT_EQ(v.descInput()->geometry(), QRect(10, 7, 386 - 20, 66));
  const QRect button = v.sendButton()->geometry();
  EXPECT_EQ(button.size(), QSize(96, 36));
  // QRect::right() is the last column inside the rectangle, so one is added to get the edge: 418,
  // which leaves the margin of 32.
  EXPECT_EQ(button.right() + 1, 450 - 32);
  // At least 7 pixels stay free below the button, so its lower edge is at 595 or above.
  EXPECT_LE(button.bottom() + 1, 602 - 7);
  // The form's minimum height has to fit in 602, or the layout could not be shown whole at the
  // window's usual height.
  EXPECT_LE(v.minimumSizeHint().height(), 602);
}

TEST(TicketView, PhoneNumberIs300WideWhenThereIsRoom) {
  Form form(600);
  // 600 - 64 - 100 - 10 = 426 would be free for the number, yet the box stops at 300.
  EXPECT_EQ(form.view.frame(TicketField::kPhone)->size(), QSize(300, 40));
  const FieldBox* number = form.view.frame(TicketField::kPhone);
  // The position is mapped to the form because a frame's own x() counts from its direct parent.
  // The expected value is margin, code box and gap: 142.
  EXPECT_EQ(number->mapTo(&form.view, QPoint(0, 0)).x(), 32 + 100 + 10);
}

// The widgets of the form's grid from top to bottom, each once.
std::vector<QWidget*> RowsDownTheForm(const TicketView& view) {
  std::vector<QWidget*> rows;
  const QGridLayout* grid = view.gridLayout();
  for (int row = 0; row < grid->rowCount(); ++row) {
    for (int column = 0; column < grid->columnCount(); ++column) {
      // itemAtPosition gives null for an empty cell, and widget() gives null for an item that
      // holds a spacer or a nested layout; both are skipped.
      QLayoutItem* item = grid->itemAtPosition(row, column);
      QWidget* widget = item != nullptr ? item->widget() : nullptr;
      // A widget that spans several columns is returned for each cell it covers, one after the
      // other, so comparing with the last entry is enough to list it once.
      if (widget != nullptr && (rows.empty() || rows.back() != widget)) rows.push_back(widget);
    }
  }
  return rows;
}

// A larger desktop text size comes as larger fonts. Given the height it asks for, the form
// keeps every typed line, label and "Send" whole, and no row runs into the next.
TEST(TicketView, LargerTextGrowsTheBoxesAndKeepsTheRowsApart) {
  // Each scale gets a view of its own, built with the larger fonts from the start.
  for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    // lround rounds halves up here: at 1.25 the title is 22.5, so 23 pixels, and the text 17.5, so
    // 18.
    const QFont title = Font(static_cast<int>(std::lround(18 * scale)), QFont::Medium);
    const QFont text = Font(static_cast<int>(std::lround(14 * scale)), QFont::Normal);
    // No send is attempted in this test, so the callbacks can stay empty.
    TicketView view(title, text, TicketCallbacks{});
    const std::vector<QLabel*> errors = {view.nameError(), view.phoneCodeError(), view.emailError(),
                                         view.ticketSubjectError(), view.descError()};
    for (QLabel* error : errors) error->show();  // each keeps its room anyway
    // The error labels wrap, so the height needed depends on the width; heightForWidth(450) is
    // asked for after all of them are shown.
    view.resize(450, std::max(602, view.heightForWidth(450)));
    view.show();
    QApplication::processEvents();

    const QFontMetrics line(text);
    // A line may lose its last row, below the descenders, as at the usual size.
    for (TicketField field : kAllFields) {
      const int needed =
          field == TicketField::kDescription ? 3 * line.lineSpacing() : line.height() - 1;
      EXPECT_GE(view.input(field)->height(), needed) << static_cast<int>(field);
    }
    view.descInput()->setPlainText(QStringLiteral("First line\nSecond line\nThird line"));
    QApplication::processEvents();
    // A scroll bar maximum of 0 means the content is no taller than the viewport.
    EXPECT_EQ(view.descInput()->verticalScrollBar()->maximum(), 0) << "three lines show whole";
    // The phone row is as high as the other one-line boxes, not squeezed by the grid.
    const int boxHeight = view.frame(TicketField::kName)->height();
    EXPECT_EQ(view.frame(TicketField::kPhoneCode)->height(), boxHeight);
    EXPECT_EQ(view.frame(TicketField::kPhone)->height(), boxHeight);
    for (const QLabel* label : {view.nameLabel(), view.phoneLabel(), view.emailLabel(),
                                view.ticketSubjectLabel(), view.descLabel()}) {
      EXPECT_GE(label->height(), QFontMetrics(title).height()) << label->text().toStdString();
    }
    for (const QLabel* error : errors) {  // whole, if need be on more than one line
      // heightForWidth at the label's actual width is the height of its wrapped text; a label
      // lower than that would cut off a line.
      EXPECT_GE(error->height(), error->heightForWidth(error->width()))
          << error->text().toStdString();
    }
    const QSize send = view.sendButton()->size();
    // The button keeps its padding at every scale: 30 on each side of the word, and 9 above and
    // below the line.
    EXPECT_GE(send.width(), line.horizontalAdvance(QStringLiteral("Send")) + 2 * 30);
    EXPECT_GE(send.height(), line.height() - 1 + 2 * 9);

    EXPECT_LE(view.minimumSizeHint().width(), 450 - 20);  // room for a scroll bar beside
    const std::vector<QWidget*> rows = RowsDownTheForm(view);
    // Sixteen adds up as five labels, five error labels, five rows of boxes with the two phone
    // boxes sharing one, and the button. The count is asserted first so that a row that dropped
    // out of the grid can't make the loop pass.
    ASSERT_EQ(rows.size(), 16u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_TRUE(view.rect().contains(rows[i]->geometry())) << i;
      if (i > 0) {
        // bottom() is the last pixel row inside the rectangle, so "greater" allows rows that touch
        // but none that share a pixel.
        EXPECT_GT(rows[i]->y(), rows[i - 1]->geometry().bottom()) << i;
      }
    }
  }
}

struct EmptyCase {
  TicketField field;
  const char* text;
};
// The order matters: it is the order in which the form must look for empty fields, and the test
// below treats every entry after the current one as a later field.
const EmptyCase kEmptyCases[] = {
    {TicketField::kName, "please type a name"},
    {TicketField::kPhoneCode, "Please type your phone number country code"},
    {TicketField::kPhone, "Please type your phone number"},
    {TicketField::kEmail, "please type a valid email"},
    {TicketField::kSubject, "please type a ticket subject"},
    {TicketField::kDescription, "please type a description"},
};

// Each field is tried twice: empty alone, then with all later ones empty too. Both runs must
// report the same field, which pins down the order and not just the message.
TEST(TicketView, FirstEmptyFieldInOrderIsReportedAndNothingIsChecked) {
  for (size_t i = 0; i < std::size(kEmptyCases); ++i) {
    const EmptyCase& c = kEmptyCases[i];
    for (bool laterEmptyToo : {false, true}) {
      SCOPED_TRACE(std::string(c.text) + (laterEmptyToo ? ", later fields empty too" : ""));
      Form form;
      form.Fill(kValid);
      form.Set(c.field, " \t\n ");  // white space alone counts as empty
      if (laterEmptyToo) {
        // For kPhone at index 2, for example, this clears the email, the subject and the
        // description, and the phone number must still be the one reported.
        for (size_t later = i + 1; later < std::size(kEmptyCases); ++later) {
          form.Set(kEmptyCases[later].field, "");
        }
      }
      form.view.sendTicketAction();
      ExpectOnlyError(form, c.field, QString::fromUtf8(c.text));
      // The form looks for empty fields before it asks the check callback, so an incomplete ticket
      // never reaches it.
      EXPECT_THAT(form.checked, IsEmpty());
      EXPECT_THAT(form.sent, IsEmpty());
      EXPECT_EQ(form.closed, 0);
    }
  }
}

// Three blanks have a length but no content, so a test of the length alone would let them through.
TEST(TicketView, NameOfThreeSpacesIsEmpty) {
  Form form;
  form.Fill(kValid);
  form.Set(TicketField::kName, "   ");
  form.view.sendTicketAction();
  ExpectOnlyError(form, TicketField::kName, QStringLiteral("please type a name"));
  EXPECT_THAT(form.sent, IsEmpty());
}

TEST(TicketView, EachCheckCodeShowsItsErrorAndSendsNothing) {
  struct CodeCase {
    int code;
    TicketField field;
    QString text;
  };
  // The codes don't follow the order of the fields on the form: 1 is the subject and 4 the name.
  // Swapping two entries of the mapping would mark the wrong frame, which ExpectOnlyError catches.
  const CodeCase cases[] = {
      {1, TicketField::kSubject, kProhibited},
      {2, TicketField::kEmail, QStringLiteral("Please type a valid email")},
      {3, TicketField::kDescription, kProhibited},
      {4, TicketField::kName, kProhibited},
      {5, TicketField::kPhoneCode, kProhibited},
      {6, TicketField::kPhone, kProhibited},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    Form form;
    form.Fill(kValid);
    form.code = c.code;
    form.view.sendTicketAction();
    ExpectOnlyError(form, c.field, c.text);
    // One entry equal to kValid shows that the check ran exactly once, although the ticket was
    // refused.
    EXPECT_THAT(form.checked, ElementsAre(kValid));
    EXPECT_THAT(form.sent, IsEmpty());
    EXPECT_EQ(form.closed, 0);
  }
}

TEST(TicketView, UnknownCheckCodeShowsNothingAndSendsNothing) {
  // 7 lies just past the known codes and -1 below them. A code without a field still blocks the
  // ticket, since only 0 means accepted.
  for (int code : {7, -1}) {
    SCOPED_TRACE(code);
    Form form;
    form.Fill(kValid);
    form.code = code;
    form.view.sendTicketAction();
    ExpectNoError(form);
    EXPECT_EQ(form.checked.size(), 1u);
    EXPECT_THAT(form.sent, IsEmpty());
    EXPECT_EQ(form.closed, 0);
    EXPECT_EQ(form.view.values(), kValid);  // the input stays
  }
}

TEST(TicketView, ValuesAreCheckedTrimmedButSentAsTyped) {
  Form form;
  // The typed values differ from kValid only in white space at the ends, so trimming must give
  // kValid back, while the send callback must see the blanks and line breaks untouched.
  TicketValues typed = kValid;
  typed.name = "  Ann Lee  ";
  typed.description = "\nIt jams on every second page.\n\n";
  typed.phoneCode = " +44";
  form.Fill(typed);
  form.view.sendTicketAction();
  EXPECT_THAT(form.checked, ElementsAre(kValid));
  EXPECT_THAT(form.sent, ElementsAre(typed));
}

TEST(TicketView, SuccessfulSendSendsOnceAndClosesOnce) {
  Form form;
  form.Fill(kValid);
  form.view.sendTicketAction();
  EXPECT_THAT(form.sent, ElementsAre(kValid));
  EXPECT_EQ(form.closed, 1);
  ExpectNoError(form);
}

TEST(TicketView, OfTwoErrorsOnlyTheFirstIsShownThenTheNext) {
  Form form;
  form.Fill(kValid);
  form.Set(TicketField::kName, "");
  form.Set(TicketField::kEmail, "ann@@example.com");
  // The code is set before the first attempt but has no effect there: the empty name stops the
  // form before it asks the check callback.
  form.code = 2;  // what the core says of that address
  form.view.sendTicketAction();
  ExpectOnlyError(form, TicketField::kName, QStringLiteral("please type a name"));

  form.Set(TicketField::kName, "Ann");
  form.view.sendTicketAction();
  // Besides the email error this proves that the name's label and red frame from the first attempt
  // were cleared.
  ExpectOnlyError(form, TicketField::kEmail, QStringLiteral("Please type a valid email"));
  EXPECT_THAT(form.sent, IsEmpty());
}

TEST(TicketView, PhoneErrorLabelTellsCodeFromNumber) {
  Form form;
  form.Fill(kValid);
  form.Set(TicketField::kPhone, "");
  form.view.sendTicketAction();
  ExpectOnlyError(form, TicketField::kPhone, QStringLiteral("Please type your phone number"));
  form.Set(TicketField::kPhone, "2071234567");
  form.Set(TicketField::kPhoneCode, "");
  form.view.sendTicketAction();
  // The red frame must have moved from the number to the code, and the text must have changed with
  // it.
  ExpectOnlyError(form, TicketField::kPhoneCode,
                  QStringLiteral("Please type your phone number country code"));
}

TEST(TicketView, OneLineFieldsRefuseTheCharacterPastTheirLimit) {
  struct LimitCase {
    TicketField field;
    int limit;
  };
  const LimitCase cases[] = {{TicketField::kName, 60},
                             {TicketField::kPhoneCode, 9},
                             {TicketField::kPhone, 60},
                             {TicketField::kEmail, 60},
                             {TicketField::kSubject, 60}};
  // One form serves all cases because each starts by clearing its own input.
  Form form;
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.limit);
    QLineEdit* input = form.Line(c.field);
    input->clear();
    input->setFocus();
    // Types one character more than allowed, 61 for a limit of 60, and expects the last one to be
    // dropped.
    QTest::keyClicks(input, QString(c.limit + 1, QLatin1Char('7')));
    EXPECT_EQ(input->text(), QString(c.limit, QLatin1Char('7')));

    // With 59 of 60 characters in place, pasting "89" would make 61 and is refused whole, while
    // pasting "8" makes exactly 60 and is taken.
    input->setText(QString(c.limit - 1, QLatin1Char('7')));
    QApplication::clipboard()->setText(QStringLiteral("89"));
    QTest::keySequence(input, QKeySequence::Paste);
    EXPECT_EQ(input->text(), QString(c.limit - 1, QLatin1Char('7')));  // not cut to fit
    QApplication::clipboard()->setText(QStringLiteral("8"));
    // Calls the slot directly where the step above used the keyboard shortcut, so both ways to
    // paste are covered.
    input->paste();
    EXPECT_EQ(input->text(), QString(c.limit - 1, QLatin1Char('7')) + QLatin1Char('8'));
  }
}

TEST(TicketView, DescriptionRefusesThe1001stCharacterTypedOrPasted) {
  Form form;
  CustomTextView* desc = form.view.descInput();
  desc->setPlainText(QString(998, QLatin1Char('a')));
  // setPlainText leaves the cursor at the start, so it has to be moved before typing can append.
  desc->moveCursor(QTextCursor::End);
  desc->setFocus();
  // 998 + 2 = 1000, so "b" and "c" fit and "d" is refused.
  QTest::keyClicks(desc, QStringLiteral("bcd"));
  EXPECT_EQ(desc->toPlainText(), QString(998, QLatin1Char('a')) + QStringLiteral("bc"));
  // A line break counts as a character too, so Return must be refused at 1000 just as the pasted
  // "z" is.
  QTest::keyClick(desc, Qt::Key_Return);
  QApplication::clipboard()->setText(QStringLiteral("z"));
  QTest::keySequence(desc, QKeySequence::Paste);
  desc->paste();
  EXPECT_EQ(desc->toPlainText().size(), 1000);

  // A text already too long (set by the program) may still be edited down.
  desc->setPlainText(QString(1005, QLatin1Char('a')));
  desc->moveCursor(QTextCursor::End);
  QTest::keyClick(desc, Qt::Key_Backspace);
  EXPECT_EQ(desc->toPlainText().size(), 1004);
  // Selects the last character, so typing "q" replaces one with one: the length stays 1004 and the
  // edit is allowed although the text is above the limit.
  QTest::keyClick(desc, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClicks(desc, QStringLiteral("q"));
  EXPECT_EQ(desc->toPlainText(), QString(1003, QLatin1Char('a')) + QLatin1Char('q'));
  // With nothing selected, "r" would lengthen a text that is already over 1000, so it is refused.
  QTest::keyClicks(desc, QStringLiteral("r"));
  EXPECT_EQ(desc->toPlainText().size(), 1004);
}

TEST(TicketButton, PressAnywhereSendsAndHoverHighlights) {
  Form form;
  form.Fill(kValid);
  TicketButton* button = form.view.sendButton();
  // A right click must do nothing; an empty `checked` shows that the form did not even start a
  // send.
  QTest::mouseClick(button, Qt::RightButton, {}, QPoint(1, 1));
  EXPECT_THAT(form.checked, IsEmpty());
  // The button is 96 by 36, so (95, 35) is its last pixel in the bottom right corner and the whole
  // area has to react.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(95, 35));
  EXPECT_THAT(form.sent, ElementsAre(kValid));

  // The enter and leave events are sent by hand, so the test doesn't depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->background(), kHoveredButton);
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  // Leaving must undo both effects of hovering, the colour and the hand cursor.
  EXPECT_EQ(button->background(), kButtonColor);
  EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace tellora::tray::qt
