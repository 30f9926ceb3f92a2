// Every script a technician may write in is drawn with glyphs, never with the missing-glyph
// box: Roboto draws what it covers and Qt's font merging takes the rest from the system's
// fonts (Noto and DejaVu from Debian). Checked on the tray's own fonts, and on the texts the
// pop-up and a history row show in the fonts those widgets really use.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <vector>

#include "tray/qt/history/message_table.h"
#include "tray/qt/message_window.h"
#include "tray/qt/reply/option_button.h"
#include "tray/qt/tray_fonts_test_support.h"

namespace tellora::tray::qt {
namespace {

using testing::Roboto;
using testing::Square;

// A greeting and a sentence per script, as a title, a text and a reply.
struct Script {
  const char* name;
  QString title, text, reply;
};

std::vector<Script> Scripts() {
  return {
      {"Latin", QString::fromUtf8("Grüß Gott"),
       QString::fromUtf8("Le réseau est rétabli, à bientôt."),
       QString::fromUtf8("Merci, ça marche")},
      {"Chinese", QString::fromUtf8("你好"),
       QString::fromUtf8("打印机已修好，请重新打印您的文件。"), QString::fromUtf8("好的，谢谢")},
      {"Japanese", QString::fromUtf8("こんにちは"),
       QString::fromUtf8("プリンターの修理が完了しました。もう一度印刷してください。"),
       QString::fromUtf8("ありがとうございます")},
      {"Korean", QString::fromUtf8("안녕하세요"),
       QString::fromUtf8("프린터 수리가 끝났습니다. 다시 인쇄해 주세요."),
       QString::fromUtf8("감사합니다")},
      {"Arabic", QString::fromUtf8("مرحبا"),
       QString::fromUtf8("تم إصلاح الطابعة في الطابق 3، يرجى الطباعة مرة أخرى."),
       QString::fromUtf8("شكرا جزيلا")},
      {"Hebrew", QString::fromUtf8("שלום"),
       QString::fromUtf8("המדפסת בקומה 3 תוקנה, אפשר להדפיס שוב."), QString::fromUtf8("תודה רבה")},
      {"Devanagari", QString::fromUtf8("नमस्ते"),
       QString::fromUtf8("प्रिंटर ठीक हो गया है, कृपया फिर से प्रिंट करें।"), QString::fromUtf8("धन्यवाद")},
      {"Thai", QString::fromUtf8("สวัสดีครับ"), QString::fromUtf8("เครื่องพิมพ์ซ่อมเสร็จแล้ว กรุณาพิมพ์อีกครั้ง"),
       QString::fromUtf8("ขอบคุณครับ")},
      // Colour emoji, a skin tone, a keycap, variation selectors, a ZWJ family and flags.
      {"Emoji", QString::fromUtf8("Hi \U0001F44B\U0001F3FD"),
       QString::fromUtf8("Printer fixed \U0001F5A8\uFE0F\u2705 1\uFE0F\u20E3 \u2764\uFE0F from "
                         "the team \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 "
                         "\U0001F1E9\U0001F1EA \U0001F1EF\U0001F1F5"),
       QString::fromUtf8("\U0001F44D Thanks!")},
  };
}

// `text` laid out in `font` as a label lays it out: true when a glyph run holds glyph 0,
// the font's .notdef, which draws as an empty box.
bool DrawsMissingGlyph(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (const quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) return true;
    }
  }
  return false;
}

QString CodePoints(const QString& text) {
  QStringList points;
  for (const char32_t point : text.toUcs4()) {
    points
        << QStringLiteral("U+%1").arg(static_cast<uint>(point), 4, 16, QLatin1Char('0')).toUpper();
  }
  return points.join(QLatin1Char(' '));
}

// The characters of `text` that `font` draws as the missing-glyph box, each with its code
// points; empty when every one has a glyph.
std::string MissingGlyphs(const QString& text, const QFont& font) {
  if (!DrawsMissingGlyph(text, font)) return {};
  QStringList missing;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype start = 0, end; (end = characters.toNextBoundary()) > 0; start = end) {
    const QString character = text.mid(start, end - start);
    if (DrawsMissingGlyph(character, font)) {
      missing << QStringLiteral("%1 (%2)").arg(character, CodePoints(character));
    }
  }
  if (missing.isEmpty()) missing << QStringLiteral("a character only where it joins others");
  return missing.join(QStringLiteral(", ")).toStdString();
}

// A text a widget shows, in the font it shows it in.
struct Shown {
  std::string widget;
  QString text;
  QFont font;
};

// Every visible text under `root`: labels (links among them), line edits and option buttons.
std::vector<Shown> ShownTexts(const QWidget& root) {
  std::vector<Shown> shown;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root)) continue;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) text = edit->text();
    if (const auto* option = dynamic_cast<const OptionButton*>(widget)) text = option->text();
    if (!text.isEmpty()) shown.push_back({widget->metaObject()->className(), text, widget->font()});
  }
  return shown;
}

// Expects every text in `shown` drawn with glyphs, and `expected` among those texts.
void ExpectGlyphsForAll(const char* script, const std::vector<Shown>& shown,
                        const QStringList& expected) {
  QStringList texts;
  for (const Shown& s : shown) texts << s.text;
  for (const QString& text : expected) {
    EXPECT_TRUE(texts.contains(text)) << script << ": \"" << text.toStdString() << "\" not shown";
  }
  for (const Shown& s : shown) {
    EXPECT_EQ(MissingGlyphs(s.text, s.font), "")
        << script << ": a " << s.widget << " showing \"" << s.text.toStdString() << "\" in "
        << s.font.family().toStdString() << " has no glyph for these";
  }
}

TEST(Scripts, TheTraysFontsDrawEveryScript) {
  struct Role {
    const char* name;
    QFont font;
  };
  QFont unread = Roboto("Regular", 18);
  unread.setWeight(QFont::Bold);
  const Role roles[] = {
      {"pop-up title", Roboto("Medium", 18)},   {"pop-up text", Roboto("Regular", 14)},
      {"history text", Roboto("Regular", 18)},  {"unread history text", unread},
      {"history header", Roboto("Medium", 21)}, {"history date and links", Roboto("Regular", 12)},
  };
  for (const Script& script : Scripts()) {
    for (const Role& role : roles) {
      for (const QString& text : {script.title, script.text, script.reply}) {
        EXPECT_EQ(MissingGlyphs(text, role.font), "")
            << script.name << " in the " << role.name << " font: \"" << text.toStdString()
            << "\" has no glyph for these";
      }
    }
  }
}

TEST(Scripts, ThePopUpShowsEveryScript) {
  MessageWindow window(testing::TrayPopupStyle(), QImage(), MessageWindowEvents{});
  for (const Script& script : Scripts()) {
    PopupContent content{.icon = Square(78),
                         .title = script.title,
                         .text = script.text,
                         .requireReply = true,
                         .messageID = "m",
                         .options = {script.reply},
                         .replyIcon = Square(16)};
    window.ShowMessage(content);
    window.messageView()->replyShowAction();
    ExpectGlyphsForAll(script.name, ShownTexts(window), {script.title, script.reply});
    window.ShowNotification(content);
    ExpectGlyphsForAll(script.name, ShownTexts(window), {script.title, script.reply});
  }
  window.hide();
}

TEST(Scripts, AHistoryRowShowsEveryScript) {
  for (const Script& script : Scripts()) {
    MessageTable table(QSize(450, 520), testing::TrayHistoryStyle(), nullptr);
    for (const char* type : {"message", "warning"}) {
      HistoryMessage message{.icon = Square(64),
                             .text = script.title + QStringLiteral("\n") + script.text,
                             .replyOn = true,
                             .messageID = "h",
                             .replyIcon = Square(22),
                             .replySent = true,
                             .replyText = script.reply,
                             .options = {},
                             .messageType = type,
                             .replyWarningIcon = Square(16)};
      table.addMessage(message);
    }
    table.show();
    ExpectGlyphsForAll(script.name, ShownTexts(table), {script.reply});
  }
}

}  // namespace
}  // namespace tellora::tray::qt
