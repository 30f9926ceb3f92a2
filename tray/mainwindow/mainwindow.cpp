/*
 * Joins the tray core and a window layer in both directions. Requests from the core become layer
 * calls, with image names resolved to loaded handles; user actions come back through the event
 * methods and leave as ids on menuCh, as messages on popoverCh or as callbacks from the run
 * parameters. Run stores those parameters and loads both image sets before it starts the layer, so
 * images and callbacks are in place when events arrive. A worker thread, started by the
 * constructor and joined by the destructor, calls forceUpdate a fixed delay after each reply.
 */
#include "tray/mainwindow/mainwindow.h"

#include <date/tz.h>

#include <array>
#include <utility>

#include "tray/common/validators.h"
#include "tray/language/translate.h"

namespace tellora::tray::mainwindow {

namespace {

struct ImageFile {
  const char* key;
  const char* file;
};

// The pop-up images and the history images, in loading order.
constexpr std::array<ImageFile, 6> kMessageViewImages{{
    {"task", "task.png"},
    {"task_failed", "task_failed.png"},
    {"message", "message.png"},
    {"reply", "reply.png"},
    {"replyWarning", "Warning_Reply.png"},
    {"warning", "Warning_Icon_3x.png"},
}};
constexpr std::array<ImageFile, 5> kHistoryImages{{
    {"message", "message_item.png"},
    {"reply", "reply.png"},
    {"warning", "Warning_Icon.png"},
    {"replyWarning", "Warning_Reply.png"},
    {"empty", "No_Notifications.png"},
}};

// Stops at the first image that fails and leaves those loaded before it in the set. The size
// parameter lets one function take both arrays, of 6 and of 5 entries.
template <std::size_t N>
Status LoadSet(const ImageLoader& load, const std::array<ImageFile, N>& files,
               std::map<std::string, Bitmap>& set) {
  for (const ImageFile& file : files) {
    Result<Bitmap> bitmap = load(file.file);
    if (!bitmap) return Fail(bitmap.error());
    set[file.key] = *bitmap;
  }
  return {};
}

// The values are matched to the fields by position, so this order must follow the order of the
// fields in FontsRecord.
window::FontsRecord NativeFonts(const MessageFontsDict& f) {
  return {f.MessageTitleFont.PFont,  f.MessageTextFont.PFont,  f.MessageLinkFont.PFont,
          f.HistoryHeaderFont.PFont, f.HistoryTextFont.PFont,  f.HistoryLinkFont.PFont,
          f.ReplyTextFont.PFont,     f.TicketHeaderFont.PFont, f.TicketTitleFont.PFont,
          f.TicketTextFont.PFont};
}

}  // namespace

// The worker may start running before the constructor is done, so the members it uses must be
// declared ahead of delayedWorker_ in the class.
MainWindow::MainWindow(window::WindowLayer& layer, ImageLoader loadImage, log::LogPtr log,
                       std::chrono::milliseconds forceUpdateDelay)
    : layer_(layer),
      loadImage_(std::move(loadImage)),
      log_(std::move(log)),
      forceUpdateDelay_(forceUpdateDelay),
      delayedWorker_([this](std::stop_token stop) { DelayedForceUpdates(stop); }) {}

MainWindow::~MainWindow() {
  language::SetTextLookup(nullptr);  // the layer may go with this window
  // The stop request wakes the worker from either of its waits, and updates not yet due are
  // dropped. Joining here ensures the thread has finished, including a forceUpdate it is in the
  // middle of, before the members it uses are destroyed.
  delayedWorker_.request_stop();
  delayedWorker_.join();
}

Status MainWindow::Run(RunParams params) {
  // Stored before the layer starts, because the event methods read the callbacks and channels from
  // params_.
  params_ = std::move(params);
  // Must come before the settings are filled in, which need the message image. A missing image
  // ends Run before the layer has started.
  if (Status loaded = LoadImages(); !loaded) return loaded;
  window::RunSettings settings;
  settings.width = params_.windowWidth;
  settings.height = params_.windowHeight;
  settings.qaMode = params_.qaMode;
  settings.messageImage = MessageImage("message");
  settings.fonts = NativeFonts(params_.messageFonts);
  settings.titleColor = params_.messageTitleColor;
  settings.events = this;
  settings.languages = params_.languages;
  settings.translationsFolder = params_.translationsFolder;
  // The core's fixed texts follow the translation the layer loads.
  language::SetTextLookup([&layer = layer_](const char* context, const char* source) {
    // Captures the layer by reference rather than this window, so the lookup must be removed
    // before the layer goes; the destructor does that.
    return layer.translate(context, source);
  });
  return layer_.run(settings);
}

Status MainWindow::LoadImages() {
  if (Status loaded = LoadSet(loadImage_, kMessageViewImages, messageImages_); !loaded) {
    return loaded;
  }
  return LoadSet(loadImage_, kHistoryImages, historyImages_);
}

// Gives null for a name outside the set, which callers use to choose a fallback.
window::NativeHandle MainWindow::MessageImage(const std::string& name) const {
  auto found = messageImages_.find(name);
  return found == messageImages_.end() ? nullptr : found->second.Image;
}

window::NativeHandle MainWindow::HistoryImage(const std::string& name) const {
  auto found = historyImages_.find(name);
  return found == historyImages_.end() ? nullptr : found->second.Image;
}

void MainWindow::MessageBoxShow(const std::string& iconName, const std::string& title,
                                const std::string& text, bool requiresReply,
                                const std::string& messageid,
                                const std::vector<std::string>& replyOptions) {
  // An icon name outside the image set shows the plain message image rather than none.
  window::NativeHandle icon = MessageImage(iconName);
  if (!icon) icon = MessageImage("message");
  window::PopupMessage message{.icon = icon,
                               .title = title,
                               .text = text,
                               .requireReply = requiresReply,
                               .messageID = messageid,
                               .optionsList = replyOptions,
                               .replyIcon = nullptr};
  // The requested name decides, not the image found: only warning opens the notification window,
  // and an unknown name goes to the message window with the fallback image. The reply icon is set
  // in each branch before the message is moved away.
  if (iconName == "warning") {
    message.replyIcon = MessageImage("replyWarning");
    layer_.showNotificationWindow(std::move(message));
  } else {
    message.replyIcon = MessageImage("reply");
    layer_.showMessageWindow(std::move(message));
  }
}

void MainWindow::SetMessageList(std::vector<MessageListItem> list) {
  // Rounds down to whole seconds so that count() below yields seconds since the epoch, not the
  // clock's finer ticks: 10.9 s becomes 10.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  setMessageList(
      buildListWithGroups(std::move(list), now.time_since_epoch().count(), SystemLocalDay));
}

void MainWindow::setMessageList(const std::vector<MessageListItem>& list) {
  // Clears first, since the calls below only append; otherwise the old rows would stay above the
  // new ones.
  layer_.clearMessageTable();
  if (list.empty()) {
    layer_.noMessages(HistoryImage("empty"));
    return;
  }
  for (const MessageListItem& row : list) {
    // A non-empty HeaderText is what marks a row as a group heading; its message fields are then
    // ignored.
    if (!row.HeaderText.empty()) {
      layer_.addHeader(row.HeaderText, row.ShowSeparator);
      continue;
    }
    // An unknown icon name falls back to the message image, but messageType below still passes on
    // the original name.
    window::NativeHandle image = HistoryImage(row.Icon);
    if (!image) image = HistoryImage("message");
    layer_.addMessage(window::HistoryMessage{.image = image,
                                             .text = row.Text,
                                             .date = row.Date,
                                             .replySent = row.ReplySent,
                                             .replyText = row.ReplyText,
                                             .requireReply = row.RequiresReply,
                                             .messageID = row.ID,
                                             .optionsList = row.ReplyOptions,
                                             .replyIcon = HistoryImage("reply"),
                                             .messageType = row.Icon,
                                             .replyWarningIcon = HistoryImage("replyWarning")});
  }
}

void MainWindow::SetTooltip(const std::string& text) { layer_.setTooltip(text); }
void MainWindow::SetTitle(const std::string& text) { layer_.setTitle(text); }
void MainWindow::ShowTextWindow(const std::string& caption, const std::string& title,
                                const std::string& text) {
  layer_.showTextWindow(caption, title, text);
}
void MainWindow::CreateTicket() { layer_.createTicket(); }
void MainWindow::Quit() { layer_.quit(); }
void MainWindow::SetHiddenMode(bool hidden) { layer_.setHiddenMode(hidden); }
void MainWindow::SetHeldCount(int count) { layer_.setHeldCount(count); }
void MainWindow::RemoveAllItems() { layer_.remove_all_items(); }
void MainWindow::SetIcon(const std::string& png, bool isTemplate) {
  layer_.setIcon(png, isTemplate);
}

// The id returned is the one menu_item_selected later puts on menuCh, so the caller can match a
// click to its item. The tooltip is not used.
std::int32_t MainWindow::AddMenuItem(const std::string& title, const std::string& /*tooltip*/) {
  std::int32_t id = nextId_++;
  layer_.addMenuItem(nullptr, title, id);
  return id;
}

// Draws from the same counter as AddMenuItem, so an id does not repeat between the top level and
// the submenus.
std::int32_t MainWindow::AddSubMenuItem(const MenuItem& submenu, const std::string& title,
                                        const std::string& /*tooltip*/) {
  std::int32_t id = nextId_++;
  layer_.addMenuItem(submenu.menu, title, id);
  return id;
}

// Uses up no id: the result carries the layer's handle, which AddSubMenuItem and AddSubMenu pass
// back as the parent.
MenuItem MainWindow::AddMenu(const std::string& title, const std::string& /*tooltip*/) {
  return MenuItem{layer_.addMenu(nullptr, title)};
}

MenuItem MainWindow::AddSubMenu(const MenuItem& submenu, const std::string& title,
                                const std::string& /*tooltip*/) {
  return MenuItem{layer_.addMenu(submenu.menu, title)};
}

void MainWindow::AddSeparator() { layer_.add_separator(nullptr); }

void MainWindow::SetInfo(const std::string& appName, const std::string& text,
                         const std::string& title, int /*timeout*/, int /*notificationType*/) {
  // Without a text the title moves into the message place and the subtitle stays empty. Title Done
  // with no text posts an empty subtitle and the message Done; with the text Saved it posts the
  // subtitle Done and the message Saved.
  if (text.empty()) {
    layer_.postNotification(appName, "", title);
  } else {
    layer_.postNotification(appName, title, text);
  }
}

void MainWindow::mainwindow_ready() {
  if (params_.ready) params_.ready();
}

void MainWindow::show_window_notification() {
  if (params_.forceUpdate) params_.forceUpdate();
}

void MainWindow::menu_item_selected(std::int32_t id) {
  if (params_.menuCh != nullptr) params_.menuCh->TrySend(id);  // unbounded: never waits
}

// Shared way out for the pop-up and ticket events; without a popoverCh the message is dropped.
void MainWindow::Post(MessageParams params) {
  if (params_.popoverCh != nullptr) params_.popoverCh->Send(std::move(params));
}

// Reports a message as read by sending kReadReply in place of a typed answer. A missing id is sent
// as an empty one, and unlike a real reply this schedules no update.
void MainWindow::messagebox_menu_item_selected(std::optional<std::string> id) {
  Post(MessageParams{.Action = MessageType::kMessage,
                     .MessageID = id.value_or(""),
                     .ReplyText = std::string(kReadReply)});
}

// The reply is posted before the update is scheduled, so the delay starts only after the answer
// has been handed over.
void MainWindow::messagebox_reply_item_selected(std::string id, std::string reply) {
  Post(MessageParams{
      .Action = MessageType::kMessage, .MessageID = std::move(id), .ReplyText = std::move(reply)});
  ForceUpdateLater();
}

// Same path as for a message reply; only the Action tells the receiver that a warning was
// answered.
void MainWindow::warningbox_reply_item_selected(std::string id, std::string reply) {
  Post(MessageParams{
      .Action = MessageType::kWarning, .MessageID = std::move(id), .ReplyText = std::move(reply)});
  ForceUpdateLater();
}

// Name, phone and email have no fields of their own in this message: they travel inside the
// description text.
void MainWindow::create_ticket_item_selected(std::string title, std::string email,
                                             std::string description, std::string name,
                                             std::string phoneCode, std::string phone) {
  Post(MessageParams{.Action = MessageType::kTicket,
                     .Title = std::move(title),
                     .Description = TicketDescription(description, name, phoneCode, phone, email)});
}

int MainWindow::ticket_check(const std::string& title, const std::string& email,
                             const std::string& description, const std::string& name,
                             const std::string& phoneCode, const std::string& phone) {
  return TicketCheck(title, email, description, name, phoneCode, phone);
}

void MainWindow::SetCopyListViewData(std::function<void()> copy) {
  std::lock_guard lock(copyMu_);
  copyListViewData_ = std::move(copy);
}

void MainWindow::copy_list_view_data() {
  std::function<void()> copy;
  {
    // Copies the callback under the lock and calls it after release. A callback that called
    // SetCopyListViewData would otherwise block on the mutex its own thread holds.
    std::lock_guard lock(copyMu_);
    copy = copyListViewData_;
  }
  if (copy) copy();
}

void MainWindow::ForceUpdateLater() {
  {
    // The time is read under the lock so that entries are added in time order even when two
    // threads ask at once. Each request adds its own entry, so two replies lead to two updates.
    std::lock_guard lock(delayedMu_);
    dueTimes_.push_back(std::chrono::steady_clock::now() + forceUpdateDelay_);
  }
  delayedCv_.notify_all();
}

// Every due time is the same delay after its request, so they come due in order.
void MainWindow::DelayedForceUpdates(std::stop_token stop) {
  // Held throughout the loop except while waiting and during the callback. With a delay of 5 s,
  // requests at 0 s and 2 s run at 5 s and 7 s; if the first update lasts until 8 s, the second
  // follows at once.
  std::unique_lock lock(delayedMu_);
  while (!stop.stop_requested()) {
    if (dueTimes_.empty()) {
      // Wakes for a new entry or for a stop request; going back to the loop condition sorts out
      // which it was.
      delayedCv_.wait(lock, stop, [&] { return !dueTimes_.empty(); });
      continue;
    }
    // Copied, because the wait releases the lock and a push_back meanwhile may move the elements.
    const auto due = dueTimes_.front();
    // The predicate is always false, so a notification for a newer request cannot end the wait
    // early. The wait then returns false for the due time and for a stop alike, and stop_requested
    // tells them apart.
    if (delayedCv_.wait_until(lock, stop, due, [] { return false; }) || stop.stop_requested()) {
      continue;
    }
    // Still the entry waited for: other threads only append, and only this one removes.
    dueTimes_.erase(dueTimes_.begin());
    // Released so that replies can be queued during the update, and so that forceUpdate may itself
    // lead to ForceUpdateLater without deadlock.
    lock.unlock();
    if (params_.forceUpdate) params_.forceUpdate();
    lock.lock();
  }
}

// Appends the contact line after a line break written both as CR LF and as a br tag. Phone code
// and number are joined without a space: Ann, +49 and 123 give Contact details: Ann, +49123,
// followed by the email.
std::string TicketDescription(const std::string& description, const std::string& name,
                              const std::string& phoneCode, const std::string& phone,
                              const std::string& email) {
  return description + "\r\n<br>" + "Contact details: " + name + ", " + phoneCode + phone + ", " +
         email;
}

}  // namespace tellora::tray::mainwindow
