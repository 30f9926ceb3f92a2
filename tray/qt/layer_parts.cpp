/*
 * Builds the tray's Qt objects in stages and turns their callbacks into calls on the core's event
 * receiver. The constructor makes the application object, the menu and the status item;
 * BuildWindows makes the history, popup, ticket and text windows and needs `settings` filled
 * first; the list window waits for EnsureListWindow. Callbacks that report to the core load the
 * atomic `events` pointer each time they fire, so the receiver may be set or cleared after the
 * wiring, and nothing is reported while it is null.
 */
#include "tray/qt/layer_parts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <array>

#include "tray/qt/fonts_images.h"
#include "tray/qt/placement.h"
#include "tray/qt/text_scale.h"

namespace tellora::tray::qt {

namespace {

// The fonts record's order, and the size and boldness of each font when the core
// has none (neither shipped nor installed): the application font at the same size, which
// grows with the desktop's text scale like the others.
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

// One row for each FontIndex, in the same order: kHistoryHeader is 3 and so takes the fourth row,
// 21 pixels and medium. A new font needs its row at the matching position; a row left out at the
// end would be zero-filled and ask for a 0 pixel font.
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

// Builds the fallback first and lets FontOr choose between it and the record's entry. The same
// index reads both tables, so the record must keep the order of FontIndex.
QFont FontAt(const window::FontsRecord& fonts, FontIndex index) {
  QFont fallback = QApplication::font();
  SetTextPixelSize(fallback, kFallbacks[index].pixelSize);
  if (kFallbacks[index].medium) fallback.setWeight(QFont::Medium);
  return FontOr(fonts[index], fallback);
}

}  // namespace

LayerParts::LayerParts(int argumentCount, char** arguments) : argc(argumentCount), argv(arguments) {
  // QApplication keeps a reference to the count it is given, so it gets the member `argc`, which
  // outlives it, and not the constructor's parameter.
  if (QCoreApplication::instance() == nullptr)
    ownedApp = std::make_unique<QApplication>(argc, argv);
  // A tray program lives on with no window open.
  QApplication::setQuitOnLastWindowClosed(false);
  main = std::make_unique<MainThread>();
  loopControl = std::make_unique<QObject>();
  menu = std::make_unique<StatusMenu>([this](std::int32_t id) {
    if (window::WindowEvents* e = events.load()) e->menu_item_selected(id);
  });
  // The menu has to exist before this line, because the status item is handed the menu it owns.
  item = std::make_unique<StatusItem>([this] { StatusItemClicked(); }, menu->Menu());
}

// The destructor's body runs before the members are destroyed, so End() is called while the
// windows and the application object still exist.
LayerParts::~LayerParts() { main->End(); }

// The callbacks below capture `this`; the windows are members, so they are gone before the fields
// that the callbacks read.
void LayerParts::BuildWindows() {
  const window::FontsRecord& fonts = settings.fonts;
  history = std::make_unique<HistoryWindow>(
      QSize(settings.width, settings.height), FontAt(fonts, kHistoryHeader),
      HistoryStyle{.textFont = FontAt(fonts, kHistoryText),
                   .linkFont = FontAt(fonts, kHistoryLink),
                   .replyFont = FontAt(fonts, kReplyText),
                   .titleColor = colorFromInteger(settings.titleColor)},
      [this](std::string id, std::string reply) {
        if (window::WindowEvents* e = events.load()) {
          e->messagebox_reply_item_selected(std::move(id), std::move(reply));
        }
      },
      [this](QPoint at) { menu->PopUp(at); });
  // The heading may have been set before there was a window to show it, so the stored one is
  // applied here.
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
  // The text scale is read once, here, and stays in this style as it was when the windows were
  // built.
  const PopupStyle popupStyle{.width = settings.width,
                              .titleFont = FontAt(fonts, kMessageTitle),
                              .titleColor = colorFromInteger(settings.titleColor),
                              .textFont = FontAt(fonts, kMessageText),
                              .linkFont = FontAt(fonts, kMessageLink),
                              .replyFont = FontAt(fonts, kReplyText),
                              .textScale = DesktopTextScale()};
  message = std::make_unique<MessageWindow>(popupStyle, ImageOf(settings.messageImage),
                                            std::move(messageEvents));
  ticket = std::make_unique<TicketWindow>(
      settings.width,
      TicketFonts{FontAt(fonts, kTicketHeader), FontAt(fonts, kTicketTitle),
                  FontAt(fonts, kTicketText)},
      TicketEvents{.check =
                       [this](const TicketValues& v) {
                         // With no receiver the check answers -1, where RecordingEvents, for one,
                         // answers 0 by default; the form gets a definite result either way.
                         window::WindowEvents* e = events.load();
                         return e ? e->ticket_check(v.subject, v.email, v.description, v.name,
                                                    v.phoneCode, v.phone)
                                  : -1;
                       },
                   .send =
                       [this](const TicketValues& v) {
                         if (window::WindowEvents* e = events.load()) {
                           e->create_ticket_item_selected(v.subject, v.email, v.description, v.name,
                                                          v.phoneCode, v.phone);
                         }
                       }});
  text = std::make_unique<TextWindow>(FontAt(fonts, kTicketTitle), FontAt(fonts, kTicketText));
}

void LayerParts::NoMessages(const QImage& image) {
  history->Table()->noMessages(image, FontAt(settings.fonts, kMessageTitle),
                               FontAt(settings.fonts, kMessageText));
}

void LayerParts::EnsureListWindow() {
  // Repeated calls keep the window that is already there, along with its state.
  if (list) return;
  list = std::make_unique<ListWindow>([this] {
    if (window::WindowEvents* e = events.load()) e->copy_list_view_data();
  });
}

void LayerParts::StatusItemClicked() {
  // The core's handler returns before the window is shown, so what it changes is in place by then.
  // Without a receiver the window still opens.
  if (window::WindowEvents* e = events.load()) e->show_window_notification();
  ShowHistoryWindow();
}

void LayerParts::ShowHistoryWindow() {
  // A click can arrive before BuildWindows has run, as the status item is made earlier; there is
  // nothing to show then.
  if (!history) return;
  const QPoint pointer = QCursor::pos();
  QRect icon = item->Geometry();
  // An empty rectangle means the icon's place is unknown, so the pointer decides which screen is
  // used. screenAt gives null for a point outside every screen, for which the primary screen steps
  // in.
  QScreen* screen = QGuiApplication::screenAt(icon.isEmpty() ? pointer : icon.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect available = screen->availableGeometry();
  // Replaces `icon` only after the screen is chosen, since the choice above depends on whether the
  // real geometry was empty.
  icon = IconStandIn(icon, pointer, screen->geometry(), available);
  history->move(HistoryWindowOrigin(icon, available, history->size()));
  history->ShowInFront();
}

}  // namespace tellora::tray::qt
