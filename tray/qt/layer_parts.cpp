#include "tray/qt/layer_parts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <array>

#include "tray/qt/fonts_images.h"
#include "tray/qt/placement.h"

namespace tellora::tray::qt {

namespace {

// The fonts record's order, and the size and boldness of each font when the core
// has none (neither shipped nor installed): the application font at the same size.
enum FontIndex {
  kMessageTitle,
  kMessageText,
  kMessageLink,
  kHistoryHeader,
  kHistoryText,
  kHistoryLink,
  kReplyText,
  kTicketHeader,
  kTicketTitle,
  kTicketText,
};

struct FallbackFont {
  int pixelSize;
  bool medium;
};

constexpr std::array<FallbackFont, 10> kFallbacks{{
    {18, true},
    {14, false},
    {14, false},
    {21, true},
    {18, false},
    {12, false},
    {14, false},
    {21, true},
    {18, true},
    {14, false},
}};

QFont FontAt(const window::FontsRecord& fonts, FontIndex index) {
  QFont fallback = QApplication::font();
  fallback.setPixelSize(kFallbacks[index].pixelSize);
  if (kFallbacks[index].medium) fallback.setWeight(QFont::Medium);
  return FontOr(fonts[index], fallback);
}

QColor ColorOf(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                static_cast<int>(rgb & 0xff));
}

}  // namespace

LayerParts::LayerParts(int argumentCount, char** arguments) : argc(argumentCount), argv(arguments) {
  if (QCoreApplication::instance() == nullptr)
    ownedApp = std::make_unique<QApplication>(argc, argv);
  // A tray program lives on with no window open.
  QApplication::setQuitOnLastWindowClosed(false);
  main = std::make_unique<MainThread>();
  loopControl = std::make_unique<QObject>();
  menu = std::make_unique<StatusMenu>([this](std::int32_t id) {
    if (window::WindowEvents* e = events.load()) e->menu_item_selected(id);
  });
  item = std::make_unique<StatusItem>([this] { StatusItemClicked(); },
                                      [this] { menu->PopUp(QCursor::pos()); });
}

LayerParts::~LayerParts() { main->End(); }

void LayerParts::BuildWindows() {
  const window::FontsRecord& fonts = settings.fonts;
  history = std::make_unique<HistoryWindow>(
      QSize(settings.width, settings.height),
      HistoryFonts{FontAt(fonts, kHistoryHeader), FontAt(fonts, kHistoryText),
                   FontAt(fonts, kHistoryLink)},
      [this](QPoint at) { menu->PopUp(at); });
  history->SetTitle(title);

  MessageWindowEvents messageEvents{
      .read =
          [this](std::optional<std::string> id) {
            if (window::WindowEvents* e = events.load()) e->messagebox_menu_item_selected(id);
          },
      .reply =
          [this](std::string id, std::string reply) {
            if (window::WindowEvents* e = events.load()) {
              e->messagebox_reply_item_selected(std::move(id), std::move(reply));
            }
          },
      .warningReply =
          [this](std::string id, std::string reply) {
            if (window::WindowEvents* e = events.load()) {
              e->warningbox_reply_item_selected(std::move(id), std::move(reply));
            }
          },
  };
  message = std::make_unique<MessageWindow>(
      MessageWindowStyle{settings.width, FontAt(fonts, kMessageTitle), FontAt(fonts, kMessageText),
                         ColorOf(settings.titleColor)},
      std::move(messageEvents));
  ticket = std::make_unique<TicketWindow>(settings.width, FontAt(fonts, kTicketHeader));
  text = std::make_unique<TextWindow>(FontAt(fonts, kTicketTitle), FontAt(fonts, kTicketText));
}

void LayerParts::EnsureListWindow() {
  if (list) return;
  list = std::make_unique<ListWindow>([this] {
    if (window::WindowEvents* e = events.load()) e->copy_list_view_data();
  });
}

void LayerParts::StatusItemClicked() {
  if (window::WindowEvents* e = events.load()) e->show_window_notification();
  ShowHistoryWindow();
}

void LayerParts::ShowHistoryWindow() {
  if (!history) return;
  const QRect icon = item->Geometry();
  QScreen* screen = icon.isEmpty() ? nullptr : QGuiApplication::screenAt(icon.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  history->move(HistoryWindowOrigin(icon, screen->availableGeometry(), history->size()));
  history->ShowInFront();
}

}  // namespace tellora::tray::qt
