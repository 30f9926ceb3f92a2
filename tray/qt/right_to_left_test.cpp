// Arabic and Hebrew messages as the user sees them, whichever way the tray itself runs: a
// text that starts (first strong character) right to left is aligned to the right and cut at
// its logical end, the ellipsis on its left; one that starts left to right keeps to the left
// with the ellipsis on its right. Read from the pixels each widget draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "tray/qt/header_views.h"
#include "tray/qt/history/message_table.h"
#include "tray/qt/history/message_table_item.h"
#include "tray/qt/message_window.h"
#include "tray/qt/popup/notification_view.h"
#include "tray/qt/reply/option_button.h"
#include "tray/qt/tray_fonts_test_support.h"

namespace tellora::tray::qt {
namespace {

using testing::Square;

const QChar kEllipsis(0x2026);

enum class Side { kLeft, kRight, kUnclear };

const char* Name(Side side) {
  return side == Side::kLeft ? "left" : side == Side::kRight ? "right" : "unclear";
}

// What a widget drew: its pixels, the part of them its text may take, its font and, for a
// label or field, the string it shows.
struct Drawn {
  QImage image;
  QRect area;
  QFont font;
  QString shown;
};

// The ink of a text in `drawn.area`: pixels unlike the area's commonest colour.
class Ink {
 public:
  explicit Ink(const Drawn& drawn) : drawn_(drawn) {
    std::map<QRgb, int> counts;
    for (int y = area().top(); y <= area().bottom(); ++y) {
      for (int x = area().left(); x <= area().right(); ++x) ++counts[Pixel(x, y)];
    }
    background_ = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                  })->first;
    for (int x = area().left(); x <= area().right(); ++x) {
      if (Height(x, x) == 0) continue;
      if (left_ < 0) left_ = x;
      right_ = x;
    }
  }

  bool empty() const { return left_ < 0; }
  // The side the text keeps to: the one with clearly less room between ink and edge.
  Side AlignedTo() const {
    const int leftGap = left_ - area().left();
    const int rightGap = area().right() - right_;
    if (leftGap + kClearly < rightGap) return Side::kLeft;
    if (rightGap + kClearly < leftGap) return Side::kRight;
    return Side::kUnclear;
  }
  // The end of the line that holds an ellipsis: three dots on the baseline, so the ink of
  // that end is no taller than a dot while the other end holds letters.
  Side EllipsisAt() const {
    const QFontMetrics metrics(drawn_.font);
    const int strip = metrics.horizontalAdvance(kEllipsis) * 3 / 4;
    const int dot = metrics.tightBoundingRect(QString(kEllipsis)).height() + 1;
    const bool leftFlat = Height(left_, left_ + strip) <= dot;
    const bool rightFlat = Height(right_ - strip, right_) <= dot;
    if (leftFlat && !rightFlat) return Side::kLeft;
    if (rightFlat && !leftFlat) return Side::kRight;
    return Side::kUnclear;
  }

 private:
  static constexpr int kClearly = 8;

  const QRect& area() const { return drawn_.area; }
  QRgb Pixel(int x, int y) const { return drawn_.image.pixel(x, y); }
  bool IsInk(int x, int y) const {
    const QColor a(Pixel(x, y)), b(background_);
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())}) > 80;
  }
  // From the top of the ink to its bottom, in columns `from` to `to`.
  int Height(int from, int to) const {
    int top = -1, bottom = -1;
    for (int y = area().top(); y <= area().bottom(); ++y) {
      for (int x = std::max(from, area().left()); x <= std::min(to, area().right()); ++x) {
        if (!IsInk(x, y)) continue;
        if (top < 0) top = y;
        bottom = y;
      }
    }
    return top < 0 ? 0 : bottom - top + 1;
  }

  const Drawn& drawn_;
  QRgb background_ = 0;
  int left_ = -1;
  int right_ = -1;
};

Drawn Grab(QWidget* widget, const QRect& area, const QString& shown = QString()) {
  return {widget->grab().toImage(), area, widget->font(), shown};
}

PopupContent Message(const QString& title, const QString& text, const QStringList& options = {}) {
  return PopupContent{.icon = Square(78),
                      .title = title,
                      .text = text,
                      .requireReply = !options.isEmpty(),
                      .messageID = "m",
                      .options = options,
                      .replyIcon = Square(16)};
}

Drawn PopUpTitle(const QString& text) {
  MessageWindow window(testing::TrayPopupStyle(), QImage(), MessageWindowEvents{});
  window.ShowMessage(Message(text, QStringLiteral("-")));
  QLabel* title = window.messageView()->titleField();
  return Grab(title, title->contentsRect(), title->text());
}

Drawn PopUpText(const QString& text) {
  MessageWindow window(testing::TrayPopupStyle(), QImage(), MessageWindowEvents{});
  window.ShowMessage(Message(QStringLiteral("-"), text));
  QLabel* field = window.messageView()->textField();
  return Grab(field, field->contentsRect(), field->text());
}

// The last line of an option too long for one: the line that shows the alignment.
Drawn WrappedOption(const QString& text) {
  MessageWindow window(testing::TrayPopupStyle(), QImage(), MessageWindowEvents{});
  window.ShowNotification(Message(QStringLiteral("-"), QStringLiteral("-"), {text}));
  OptionButton* option = window.notificationView()->optionArea()->options().front();
  const QRect inside = option->rect().adjusted(10, 7, -10, -7);
  return Grab(option, inside.adjusted(0, inside.height() / 2, 0, 0));
}

HistoryMessage Row(const QString& text, const QString& reply) {
  return HistoryMessage{.icon = Square(64),
                        .text = text,
                        .replyOn = !reply.isEmpty(),
                        .messageID = "h",
                        .replyIcon = Square(22),
                        .replySent = !reply.isEmpty(),
                        .replyText = reply,
                        .options = {},
                        .messageType = "message",
                        .replyWarningIcon = QImage()};
}

MessageTableItem* Show(MessageTable& table, const HistoryMessage& message) {
  table.addMessage(message);
  table.show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return dynamic_cast<MessageTableItem*>(table.rowWidget(table.rowCount() - 1));
}

Drawn HistoryText(const QString& text) {
  MessageTable table(QSize(450, 520), testing::TrayHistoryStyle(), nullptr);
  ElidedLabel* field = Show(table, Row(text, QString()))->textField();
  return Grab(field, field->contentsRect(), field->text());
}

Drawn SentReply(const QString& text) {
  MessageTable table(QSize(450, 520), testing::TrayHistoryStyle(), nullptr);
  QLineEdit* field = Show(table, Row(QStringLiteral("-"), text))->replyField()->replyField();
  return Grab(field, field->rect(), field->text());
}

Drawn Header(const QString& text) {
  QWidget window;
  auto* header = new HeaderView(testing::TrayHeaderFont(), nullptr, &window);
  header->resize(450, kHeaderHeight);
  header->setText(text);
  return Grab(header, header->rect().adjusted(48, 0, -48, 0));  // between the cross and dots
}

struct Text {
  const char* what;
  QString brief;
  QString option;  // a reply that takes two lines of an option
  QString overlong;
  Side start;
};

// A widget that shows message text, what it does with a text that fits it and with one too
// long for it.
struct Widget {
  const char* name;
  std::function<Drawn(const QString&)> draw;
  const QString Text::*fitting;  // keeps to its start; null when centred
  bool elides;                   // a long text is cut to one line (others wrap)
};

const Widget kWidgets[] = {
    {"pop-up title", PopUpTitle, &Text::brief, false},
    {"pop-up text", PopUpText, &Text::brief, true},
    {"wrapped reply option", WrappedOption, &Text::option, false},
    {"history row", HistoryText, &Text::brief, true},
    {"sent reply in the history", SentReply, &Text::brief, false},
    {"history header", Header, nullptr, true},
};

const Text kTexts[] = {
    {"Arabic with Latin and numbers", QString::fromUtf8("مرحبا HP 3"),
     QString::fromUtf8("نعم، سأعيد إرسال المستندات إلى الطابعة HP في الطابق 3 بعد الاجتماع"),
     QString::fromUtf8("تم إصلاح الطابعة HP في الطابق 3 من المبنى الرئيسي، يرجى إعادة إرسال "
                       "المستندات التي لم تطبع منذ الساعة 09:30 صباحا"),
     Side::kRight},
    {"Hebrew after a number", QString::fromUtf8("3 שלום"),
     QString::fromUtf8("3 כן, אשלח שוב את המסמכים למדפסת HP בקומה 3 אחרי הפגישה של היום"),
     QString::fromUtf8("3 המדפסת HP בקומה 3 של הבניין הראשי תוקנה, נא לשלוח שוב את המסמכים "
                       "שלא הודפסו מאז 09:30 בבוקר"),
     Side::kRight},
    {"English quoting Arabic", QString::fromUtf8("Hello مرحبا"),
     QString::fromUtf8("Yes, I will send the documents to the HP printer on floor 3 after (مرحبا)"),
     QString::fromUtf8("Printer HP on floor 3 repaired, please send again what did not print "
                       "since 09:30 (مرحبا)"),
     Side::kLeft},
};

Side Opposite(Side side) { return side == Side::kLeft ? Side::kRight : Side::kLeft; }

// Qt may join the last letter to the ellipsis (U+200D) to keep its shape.
QString WithoutEllipsis(QString shown) {
  shown.chop(1);
  if (shown.endsWith(QChar(0x200D))) shown.chop(1);
  return shown;
}

void ExpectTextsDrawnInTheirDirection(const char* tray) {
  for (const Widget& widget : kWidgets) {
    for (const Text& text : kTexts) {
      SCOPED_TRACE(std::string(tray) + " tray, " + widget.name + ", " + text.what);
      if (widget.fitting != nullptr) {
        const Drawn fitting = widget.draw(text.*widget.fitting);
        const Ink ink(fitting);
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(std::string(Name(ink.AlignedTo())), Name(text.start));
      }
      if (widget.elides) {
        const Drawn cut = widget.draw(text.overlong);
        EXPECT_EQ(std::string(Name(Ink(cut).EllipsisAt())), Name(Opposite(text.start)));
        if (cut.shown.isNull()) continue;  // painted: no string to read
        EXPECT_TRUE(cut.shown.endsWith(kEllipsis)) << cut.shown.toStdString();
        EXPECT_TRUE(text.overlong.startsWith(WithoutEllipsis(cut.shown)))
            << cut.shown.toStdString();
      }
    }
  }
}

TEST(RightToLeft, TextsKeepToTheirStartAndAreCutAtTheirEnd) {
  ExpectTextsDrawnInTheirDirection("left-to-right");
}

TEST(RightToLeft, SoInAMirroredTrayToo) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ExpectTextsDrawnInTheirDirection("right-to-left");
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace tellora::tray::qt
