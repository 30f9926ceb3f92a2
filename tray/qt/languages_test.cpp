// The tray in the user's language: the translation the layer loads for the preferred
// languages, the core's texts through the same lookup, and the layouts mirrored for a language
// written right to left. Its own binary: the language is the whole application's.
//
// TELLORA_LANGUAGE_SHOTS=FOLDER saves the windows the tests build there, for a look.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QtTest/QTest>
#include <algorithm>

#include "tray/qt/history/message_table.h"
#include "tray/qt/history/message_table_item.h"
#include "tray/qt/history_window.h"
#include "tray/qt/layer_test_support.h"
#include "tray/qt/message_window.h"
#include "tray/qt/popup/message_view.h"
#include "tray/qt/ticket_window.h"
#include "tray/qt/translation.h"

namespace tellora::tray::qt {
namespace {

using testing::RecordingEvents;
using testing::TestArgs;

// The build's list of translated languages ("ar,de,..."), and English.
std::vector<std::string> ShippedLanguages() {
  std::vector<std::string> languages = {"en"};
  for (const QString& language :
       QString::fromLatin1(TELLORA_TRAY_LANGUAGES).split(QLatin1Char(','))) {
    languages.push_back(language.toStdString());
  }
  return languages;
}

// Saves `widget` as NAME.png when shots are asked for.
void Shot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("TELLORA_LANGUAGE_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

window::PopupMessage Popup(std::string title, std::string text, std::vector<std::string> options) {
  return window::PopupMessage{.title = std::move(title),
                              .text = std::move(text),
                              .requireReply = true,
                              .messageID = "m1",
                              .optionsList = std::move(options)};
}

class LanguageTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs the layer speaking `language` until `body` has run.
  void RunIn(const std::string& language, const std::function<void()>& body) {
    layer.initListWindow();
    window::RunSettings settings = testing::Settings(events);
    settings.languages = {language};
    settings.translationsFolder = TELLORA_TRANSLATIONS_DIR;
    events.onReady = [&] {
      body();
      layer.quit();
    };
    ASSERT_TRUE(layer.run(settings).has_value());
  }

  QtWindowLayer layer{1, TestArgs()};
  RecordingEvents events;
};

TEST_P(LanguageTest, WindowsShowTheTranslationInTheLanguagesWritingDirection) {
  const QString language = QString::fromStdString(GetParam());
  RunIn(GetParam(), [&] {
    const bool rightToLeft = language == QLatin1String("ar");
    EXPECT_EQ(QApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    // The core's texts come through the layer's lookup.
    const std::string copy = layer.translate("ListWindow", "Copy");
    EXPECT_EQ(copy, QCoreApplication::translate("ListWindow", "Copy").toStdString());
    if (language != QLatin1String("en")) {
      EXPECT_NE(copy, "Copy");
    }

    layer.showMessageWindow(Popup("Disk space", "The disk is almost full. Delete old downloads?",
                                  {"Yes", "No", "Later"}));
    MessageWindow* popup = layer.Message();
    ASSERT_TRUE(popup->isVisible());
    Shot(popup, language + QStringLiteral("-popup"));

    layer.clearMessageTable();
    layer.addHeader(layer.translate("History", "Today (%v)"), true);
    layer.addMessage(window::HistoryMessage{.text = "Restart tonight?",
                                            .date = QDateTime::currentMSecsSinceEpoch(),
                                            .requireReply = true,
                                            .messageID = "h1",
                                            .messageType = "message"});
    layer.ShowHistoryWindow();
    HistoryWindow* history = layer.History();
    auto* item = static_cast<MessageTableItem*>(history->Table()->rowWidget(2));
    item->replyShowAction();
    Shot(history, language + QStringLiteral("-history"));
    // The reply field stays inside its box, beside the send arrow, in either direction.
    const QLineEdit* field = item->replyField()->replyField();
    const QRect box = field->parentWidget()->rect();
    EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(field->geometry())) << field->geometry().x();

    layer.createTicket();
    TicketWindow* ticket = layer.Ticket();
    ASSERT_TRUE(ticket->isVisible());
    EXPECT_EQ(ticket->windowTitle(), QCoreApplication::translate("Ticket", "Create a Ticket"));
    Shot(ticket, language + QStringLiteral("-ticket"));

    const auto info = [&](const char* text) { return layer.translate("SystemInformation", text); };
    layer.showListWindow(window::ListWindowContent{
        .title = info("System information"),
        .header = info("System information"),
        .flatList = {"##" + info("Network"), "", info("IP:"), "10.0.0.1", info("Gateway:"),
                     "10.0.0.254", info("DiskVolumes:"), "/ (Total=120000mb Free=3000mb)"}});
    QWidget* list = layer.ListWindowWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    Shot(list, language + QStringLiteral("-system-information"));
  });
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageTest, ::testing::ValuesIn(ShippedLanguages()));

TEST(TranslatedLanguages, AreTheBuildsList) {
  std::vector<std::string> found;
  for (const QString& language : TranslatedLanguages(TELLORA_TRANSLATIONS_DIR)) {
    found.push_back(language.toStdString());
  }
  std::vector<std::string> listed = ShippedLanguages();
  listed.erase(listed.begin());  // English needs none
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(found, listed);
}

TEST_F(LanguageTest, AnUntranslatedLanguageGetsEnglishLeftToRight) {
  RunIn("he_IL", [&] {
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(layer.translate("ListWindow", "Copy"), "Copy");
  });
}

// The plural forms of the held-messages line come from the language's own rules.
TEST_F(LanguageTest, HeldMessagesTakeTheLanguagesPluralForms) {
  RunIn("ar", [&] {
    const auto line = [](int count) {
      return QCoreApplication::translate("StatusItem", "%n messages waiting", nullptr, count);
    };
    // Arabic: two, few (3-10), many (11-99) and other (100...) each have their form.
    const QStringList forms = {line(2), line(3), line(11)};
    EXPECT_EQ(QSet<QString>(forms.begin(), forms.end()).size(), 3)
        << forms.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(line(3).contains(QLatin1Char('3')));
    EXPECT_FALSE(line(3).contains(QStringLiteral("messages")));
  });
}

}  // namespace
}  // namespace tellora::tray::qt
