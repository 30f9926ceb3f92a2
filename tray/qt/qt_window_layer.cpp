/*
 * Passes the core's calls on to the tray item, the menu and the windows, which one LayerParts
 * holds together. A call wraps its work in a lambda for parts_->main: Run is finished with it when
 * it returns, so lambdas capture by reference and results are read right after, while Post takes
 * its data by value. run() sets the language, builds the windows and stays in the event loop until
 * quit(). Calls for the history, message, ticket and text windows do nothing while that window
 * does not exist. Once the loop has ended the work is skipped, and a call with a result returns an
 * empty handle, a handle to no menu or an error.
 */
#include "tray/qt/qt_window_layer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/contrast.h"
#include "tray/qt/desktop_contrast.h"
#include "tray/qt/fonts_images.h"
#include "tray/qt/layer_parts.h"
#include "tray/qt/notifications.h"
#include "tray/qt/translation.h"

namespace tellora::tray::qt {

namespace {

// Reads the bytes as UTF-8, the encoding the core's texts use.
QString ToQ(const std::string& text) { return QString::fromStdString(text); }

// Keeps order, duplicates and empty texts, so options appear just as the core listed them.
QStringList ToQList(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << ToQ(text);
  return list;
}

// The starting value of results that Run fills in; it is what the caller gets when the lambda was
// skipped.
Error Ended() { return Error("window layer: the event loop has ended"); }

}  // namespace

QtWindowLayer::QtWindowLayer(int argc, char** argv)
    : parts_(std::make_unique<LayerParts>(argc, argv)) {
  InstallAccessibleInterfaces();  // before the first window exists
  // Set before run() builds the windows, so that they are made with the desktop's choice already
  // known.
  SetHighContrast(DesktopAsksForHighContrast());
}

// Defaulted here, where LayerParts is a complete type, as unique_ptr needs in order to delete it.
QtWindowLayer::~QtWindowLayer() = default;

// Blocks until the loop ends. A missing receiver or the wrong thread fails before anything is
// stored or built; a quit() that came earlier counts as success and no window is made.
Status QtWindowLayer::run(const window::RunSettings& settings) {
  if (settings.events == nullptr) return Fail("window layer: no event receiver");
  if (!parts_->main->OnMainThread()) return Fail("window layer: run must be on the main thread");
  if (parts_->main->Ended()) return {};  // quit came first
  parts_->settings = settings;
  parts_->events = settings.events;
  // Before the first window: every window takes its texts and direction from the language.
  UseLanguage(settings.languages, ToQ(settings.translationsFolder));
  parts_->menu->Retranslate();  // made with the layer, before the language was known
  parts_->BuildWindows();
  // Launching has finished once the loop runs: report it from inside the loop.
  QTimer::singleShot(0, parts_->loopControl.get(), [this] {
    // quit() may come between setting the timer and its firing; the core is then not told that the
    // window is ready.
    if (parts_->main->Ended()) return;
    if (window::WindowEvents* e = parts_->events.load()) e->mainwindow_ready();
  });
  QApplication::exec();
  // The loop can also end without quit(). Marking the end here makes later calls skip their work,
  // as no loop is left to carry it out.
  parts_->main->End();
  return {};
}

// Works on the calling thread, without parts_->main. When no translation is found, Qt returns
// `source` itself.
std::string QtWindowLayer::translate(const char* context, const char* source) const {
  return QCoreApplication::translate(context, source).toStdString();
}

void QtWindowLayer::quit() {
  if (parts_->main->Ended()) return;
  // Ended is marked before the exit is queued, so a second quit() returns at once and a run() not
  // yet started does nothing. Queuing also covers a quit() that falls after run()'s check but
  // before exec(): an exit called directly then would have no effect, while the queued one waits
  // for the loop.
  parts_->main->End();
  // Leaves the loop without asking the windows to close: they would refuse.
  QMetaObject::invokeMethod(
      parts_->loopControl.get(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void QtWindowLayer::setHiddenMode(bool hidden) {
  parts_->main->Run([&] {
    if (hidden) {
      parts_->item->Remove();
    } else {
      parts_->item->Create();
    }
  });
}

void QtWindowLayer::setIcon(std::string imageBytes, bool isTemplate) {
  // The core checked the image; one it still cannot show leaves the old icon.
  parts_->main->Run([&] { (void)parts_->item->SetIcon(imageBytes, isTemplate); });
}

void QtWindowLayer::setTooltip(std::string text) {
  parts_->main->Run([&] { parts_->item->SetTooltip(ToQ(text)); });
}

void QtWindowLayer::setHeldCount(int count) {
  parts_->main->Run([&] { parts_->item->SetHeldCount(count); });
}

void QtWindowLayer::setTitle(std::string text) {
  parts_->main->Run([&] {
    // Stored even when there is no history window yet, so a title set early is not lost.
    parts_->title = ToQ(text);
    if (parts_->history) parts_->history->SetTitle(parts_->title);
  });
}

void QtWindowLayer::remove_all_items() {
  parts_->main->Run([&] { parts_->menu->RemoveAll(); });
}

void QtWindowLayer::add_separator(window::NativeHandle menu) {
  parts_->main->Run([&] { parts_->menu->AddSeparator(menu); });
}

void QtWindowLayer::addMenuItem(window::NativeHandle menu, std::string title, std::int32_t id) {
  parts_->main->Run([&] { parts_->menu->AddItem(menu, ToQ(title), id); });
}

// The core passes the returned handle back as `menu` to fill the submenu. An empty handle means
// the status menu itself, which is why an empty result is never returned.
window::NativeHandle QtWindowLayer::addMenu(window::NativeHandle menu, std::string title) {
  window::NativeHandle submenu;
  parts_->main->Run([&] { submenu = parts_->menu->AddMenu(menu, ToQ(title)); });
  // Once ended: a handle to no menu, so that nothing lands in the status menu.
  return submenu ? submenu : StatusMenu::NoMenu();
}

void QtWindowLayer::clearMessageTable() {
  parts_->main->Run([&] {
    if (parts_->history) parts_->history->Table()->clear();
  });
}

void QtWindowLayer::addHeader(std::string text, bool showSeparator) {
  parts_->main->Run([&] {
    if (parts_->history) parts_->history->Table()->addHeader(ToQ(text), showSeparator);
  });
}

void QtWindowLayer::addMessage(window::HistoryMessage m) {
  parts_->main->Run([&] {
    // Leaves only the lambda: without a history window the message is dropped before its images
    // and texts are converted.
    if (!parts_->history) return;
    parts_->history->Table()->addMessage(
        HistoryMessage{.icon = ImageOf(m.image),
                       .text = ToQ(m.text),
                       .date = m.date,
                       .replyOn = m.requireReply,
                       .messageID = m.messageID,
                       .replyIcon = ImageOf(m.replyIcon),
                       .replySent = m.replySent,
                       .replyText = ToQ(m.replyText),
                       .options = ToQList(m.optionsList),
                       .messageType = m.messageType,
                       .replyWarningIcon = ImageOf(m.replyWarningIcon)});
  });
}

void QtWindowLayer::noMessages(window::NativeHandle icon) {
  parts_->main->Run([&] {
    if (parts_->history) parts_->NoMessages(ImageOf(icon));
  });
}

namespace {

// A message without an icon of its own takes `defaultImage`; the reply icon has no such fallback.
PopupContent ContentOf(const window::PopupMessage& m, const window::NativeHandle& defaultImage) {
  return PopupContent{.icon = ImageOf(m.icon ? m.icon : defaultImage),
                      .title = ToQ(m.title),
                      .text = ToQ(m.text),
                      .requireReply = m.requireReply,
                      .messageID = m.messageID,
                      .options = ToQList(m.optionsList),
                      .replyIcon = ImageOf(m.replyIcon)};
}

}  // namespace

void QtWindowLayer::showMessageWindow(window::PopupMessage message) {
  parts_->main->Run([&] {
    if (parts_->message) {
      parts_->message->ShowMessage(ContentOf(message, parts_->settings.messageImage));
    }
  });
}

// Uses the same MessageWindow and the same default icon as showMessageWindow; only the method
// called on it makes this a warning.
void QtWindowLayer::showNotificationWindow(window::PopupMessage message) {
  parts_->main->Run([&] {
    if (parts_->message) {
      parts_->message->ShowNotification(ContentOf(message, parts_->settings.messageImage));
    }
  });
}

void QtWindowLayer::createTicket() {
  parts_->main->Run([&] {
    if (parts_->ticket) parts_->ticket->CreateTicket();
  });
}

void QtWindowLayer::showTextWindow(std::string caption, std::string title, std::string text) {
  parts_->main->Run([&] {
    if (parts_->text) parts_->text->Show(ToQ(caption), ToQ(title), ToQ(text));
  });
}

void QtWindowLayer::initListWindow() {
  parts_->main->Run([&] { parts_->EnsureListWindow(); });
}

void QtWindowLayer::showListWindow(window::ListWindowContent content) {
  // Posted, so the caller does not wait for the window. The lambda may run after this call has
  // returned, so it owns the content instead of referring to the parameter.
  parts_->main->Post([parts = parts_.get(), content = std::move(content)] {
    // Makes the window when initListWindow was not called before, so that `list` can be used on
    // the next line.
    parts->EnsureListWindow();
    parts->list->Show(content);
  });
}

void QtWindowLayer::postNotification(std::string title, std::string subtitle, std::string message) {
  parts_->main->Run(
      [&] { PostNotification(parts_->item->Icon(), ToQ(title), ToQ(subtitle), ToQ(message)); });
}

void QtWindowLayer::setClipboardText(std::string text) {
  parts_->main->Run([&] { QGuiApplication::clipboard()->setText(ToQ(text)); });
}

// Has no error to return: once the loop has ended the handle is simply empty.
window::NativeHandle QtWindowLayer::createFont(int size, std::string family, bool bold) {
  window::NativeHandle font;
  parts_->main->Run([&] { font = CreateFont(size, family, bold); });
  return font;
}

Result<window::NativeHandle> QtWindowLayer::createFontFromData(std::string fontBytes, int size) {
  // Starts as the "ended" error and is overwritten when the lambda runs, so the caller can tell an
  // ended loop from CreateFontFromData's own failure. buildImage works the same way.
  Result<window::NativeHandle> font = tl::unexpected(Ended());
  parts_->main->Run([&] { font = CreateFontFromData(fontBytes, size); });
  return font;
}

Result<window::NativeHandle> QtWindowLayer::buildImage(std::string imageBytes) {
  Result<window::NativeHandle> image = tl::unexpected(Ended());
  parts_->main->Run([&] { image = BuildImage(imageBytes); });
  return image;
}

// These accessors read the parts directly, without Run, so they belong on the main thread. The
// parts keep ownership, and a window's pointer is null until that window is built.
QMenu* QtWindowLayer::Menu() const { return parts_->menu->Menu(); }
QSystemTrayIcon* QtWindowLayer::TrayIcon() const { return parts_->item->Icon(); }
HistoryWindow* QtWindowLayer::History() const { return parts_->history.get(); }
MessageWindow* QtWindowLayer::Message() const { return parts_->message.get(); }
TextWindow* QtWindowLayer::Text() const { return parts_->text.get(); }
TicketWindow* QtWindowLayer::Ticket() const { return parts_->ticket.get(); }

QWidget* QtWindowLayer::ListWindowWidget() const {
  return parts_->list ? static_cast<QWidget*>(parts_->list->Widget()) : nullptr;
}

void QtWindowLayer::ShowHistoryWindow() {
  parts_->main->Run([&] { parts_->ShowHistoryWindow(); });
}

}  // namespace tellora::tray::qt
