/*
 * Carries out window requests without a screen by writing each one down as a line of text. Record
 * sends the line to the log, appends it to calls_ and wakes waiting threads; Calls, CallsStarting
 * and WaitForCalls read that list back. Fonts, images and submenus are handles that hold only a
 * description, which appears in the lines that use them. run hands control to the event receiver
 * and then blocks until quit. mu_ guards the state shared between threads.
 */
#include "tray/headless/headless_layer.h"

#include <algorithm>
#include <memory>

#include "common/format/format.h"

namespace tellora::tray::headless {

namespace {

// A native object of the headless layer: a description of what it stands for.
struct Described {
  std::string text;
};

window::NativeHandle Describe(std::string text) {
  return std::make_shared<Described>(Described{std::move(text)});
}

// The cast is unchecked, so a handle must be empty or come from Describe.
std::string NameOf(const window::NativeHandle& handle) {
  if (!handle) return "none";
  return static_cast<const Described*>(handle.get())->text;
}

std::string Quote(const std::string& text) { return fmt::Sprintf("%q", text); }

std::string QuoteAll(const std::vector<std::string>& texts) { return fmt::Sprintf("%q", texts); }

}  // namespace

// The log is wrapped in a function so that a fixed log and one looked up on each call are used the
// same way.
HeadlessWindowLayer::HeadlessWindowLayer(log::LogPtr log)
    : log_([log = std::move(log)] { return log; }) {}

std::unique_ptr<HeadlessWindowLayer> HeadlessWindowLayer::LoggingToProgramLog() {
  auto layer = std::make_unique<HeadlessWindowLayer>(nullptr);
  // Replaced before anyone else sees the layer. The program log is fetched anew for every line, so
  // a log set up later is still picked up.
  layer->log_ = [] { return log::Get(); };
  return layer;
}

void HeadlessWindowLayer::Record(std::string line) {
  // Logged before mu_ is taken, and before the line is moved into the list. Without a log the line
  // is still kept.
  if (log::LogPtr log = log_()) log->Info("TRANSACTION_ID", "window: %s", line);
  {
    std::lock_guard lock(mu_);
    calls_.push_back(std::move(line));
  }
  changed_.notify_all();
}

std::vector<std::string> HeadlessWindowLayer::Calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

// Moves lines out of the copy that Calls returns, so the recorded list stays whole. The match is
// plain text: "setHeldCount 1" also finds "setHeldCount 10".
std::vector<std::string> HeadlessWindowLayer::CallsStarting(std::string_view prefix) const {
  std::vector<std::string> found;
  for (std::string& line : Calls()) {
    if (line.starts_with(prefix)) found.push_back(std::move(line));
  }
  return found;
}

// Counts every matching line since the layer was made, not just new ones, so it returns at once if
// enough are there already. False means the time ran out first.
bool HeadlessWindowLayer::WaitForCalls(std::string_view prefix, std::size_t count,
                                       std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, timeout, [&] {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& l) {
             return l.starts_with(prefix);
           })) >= count;
  });
}

window::WindowEvents* HeadlessWindowLayer::Events() const {
  std::lock_guard lock(mu_);
  return events_;
}

bool HeadlessWindowLayer::Quitting() const {
  std::lock_guard lock(mu_);
  return quitting_;
}

Status HeadlessWindowLayer::run(const window::RunSettings& settings) {
  if (settings.events == nullptr) return Fail("headless window layer: no event receiver");
  {
    std::lock_guard lock(mu_);
    // Stored before the receiver is called, so that Events already returns it during
    // mainwindow_ready.
    events_ = settings.events;
  }
  Record(fmt::Sprintf("run width=%d height=%d qaMode=%v", settings.width, settings.height,
                      settings.qaMode));
  // Called without mu_, since the receiver may call back into this layer and those calls lock it.
  // "launched" is recorded only after it returns, so waiting for that line also waits for the
  // receiver.
  settings.events->mainwindow_ready();
  Record("launched");
  std::unique_lock lock(mu_);
  // The flag is checked before sleeping, so a quit made from within mainwindow_ready is not
  // missed.
  changed_.wait(lock, [&] { return quitting_; });
  return {};
}

void HeadlessWindowLayer::quit() {
  // Recorded before the flag is set, so the line is in the list by the time this call lets run
  // return.
  Record("quit");
  {
    std::lock_guard lock(mu_);
    quitting_ = true;
  }
  changed_.notify_all();
}

void HeadlessWindowLayer::setHiddenMode(bool hidden) {
  // Hiding is recorded as removing the status item, showing as creating it.
  Record(hidden ? "removeStatusItem" : "createStatusItem");
}

void HeadlessWindowLayer::setIcon(std::string imageBytes, bool isTemplate) {
  // Only the size of the image is recorded, not its bytes.
  Record(fmt::Sprintf("setIcon bytes=%d template=%v", imageBytes.size(), isTemplate));
}

void HeadlessWindowLayer::setTooltip(std::string text) { Record("setTooltip " + Quote(text)); }
void HeadlessWindowLayer::setHeldCount(int count) {
  Record(fmt::Sprintf("setHeldCount %d", count));
}
void HeadlessWindowLayer::setTitle(std::string text) { Record("setTitle " + Quote(text)); }
void HeadlessWindowLayer::remove_all_items() { Record("remove_all_items"); }

std::string HeadlessWindowLayer::MenuName(const window::NativeHandle& menu) const {
  // An empty handle here means the status item's own menu, whereas NameOf would call it "none".
  return menu ? NameOf(menu) : "status";
}

void HeadlessWindowLayer::add_separator(window::NativeHandle menu) {
  Record("add_separator menu=" + MenuName(menu));
}

void HeadlessWindowLayer::addMenuItem(window::NativeHandle menu, std::string title,
                                      std::int32_t id) {
  Record(fmt::Sprintf("addMenuItem menu=%s title=%q id=%d", MenuName(menu), title, id));
}

window::NativeHandle HeadlessWindowLayer::addMenu(window::NativeHandle menu, std::string title) {
  int number = 0;
  {
    std::lock_guard lock(mu_);
    // The lock ends with this block because Record takes mu_ itself and would otherwise dead-lock.
    // The number makes each submenu's name distinct, so later lines show which menu an item went
    // into.
    number = nextMenu_++;
  }
  window::NativeHandle submenu = Describe("submenu" + std::to_string(number));
  Record(
      fmt::Sprintf("addMenu menu=%s title=%q submenu=%s", MenuName(menu), title, NameOf(submenu)));
  return submenu;
}

void HeadlessWindowLayer::clearMessageTable() { Record("clearMessageTable"); }

void HeadlessWindowLayer::addHeader(std::string text, bool showSeparator) {
  Record(fmt::Sprintf("addHeader %q separator=%v", text, showSeparator));
}

void HeadlessWindowLayer::addMessage(window::HistoryMessage m) {
  Record(fmt::Sprintf(
      "addMessage id=%q text=%q date=%d type=%q image=%s reply=%v sent=%v replyText=%q "
      "options=%s",
      m.messageID, m.text, m.date, m.messageType, NameOf(m.image), m.requireReply, m.replySent,
      m.replyText, QuoteAll(m.optionsList)));
}

void HeadlessWindowLayer::noMessages(window::NativeHandle icon) {
  Record("noMessages image=" + NameOf(icon));
}

void HeadlessWindowLayer::showMessageWindow(window::PopupMessage m) {
  Record(
      fmt::Sprintf("showMessageWindow id=%q title=%q text=%q image=%s reply=%v options=%s "
                   "replyIcon=%s",
                   m.messageID, m.title, m.text, NameOf(m.icon), m.requireReply,
                   QuoteAll(m.optionsList), NameOf(m.replyIcon)));
}

void HeadlessWindowLayer::showNotificationWindow(window::PopupMessage m) {
  // Same fields as showMessageWindow; only the leading word tells the two kinds of pop-up apart.
  Record(
      fmt::Sprintf("showNotificationWindow id=%q title=%q text=%q image=%s reply=%v "
                   "options=%s replyIcon=%s",
                   m.messageID, m.title, m.text, NameOf(m.icon), m.requireReply,
                   QuoteAll(m.optionsList), NameOf(m.replyIcon)));
}

void HeadlessWindowLayer::createTicket() { Record("createTicket"); }

void HeadlessWindowLayer::showTextWindow(std::string caption, std::string title, std::string text) {
  Record(fmt::Sprintf("showTextWindow caption=%q title=%q text=%q", caption, title, text));
}

void HeadlessWindowLayer::initListWindow() { Record("initListWindow"); }

void HeadlessWindowLayer::showListWindow(window::ListWindowContent c) {
  // The colour is written as at least six hex digits, so 255 appears as 0000ff.
  Record(fmt::Sprintf("showListWindow title=%q header=%q color=%06x rows=%s", c.title, c.header,
                      c.valueColumnColor, QuoteAll(c.flatList)));
}

void HeadlessWindowLayer::postNotification(std::string title, std::string subtitle,
                                           std::string message) {
  Record(
      fmt::Sprintf("postNotification title=%q subtitle=%q message=%q", title, subtitle, message));
}

void HeadlessWindowLayer::setClipboardText(std::string text) {
  Record("setClipboardText " + Quote(text));
}

// Records nothing itself. Size 12, family "Sans" and bold give "font(Sans 12 bold)".
window::NativeHandle HeadlessWindowLayer::createFont(int size, std::string family, bool bold) {
  return Describe(fmt::Sprintf("font(%s %d%s)", family, size, bold ? " bold" : ""));
}

Result<window::NativeHandle> HeadlessWindowLayer::createFontFromData(std::string fontBytes,
                                                                     int size) {
  // Only empty data fails; other bytes are accepted without being parsed, so this does not show
  // that a font is valid.
  if (fontBytes.empty()) return Fail("headless window layer: empty font data");
  return Describe(fmt::Sprintf("font(%d bytes, %d)", fontBytes.size(), size));
}

Result<window::NativeHandle> HeadlessWindowLayer::buildImage(std::string imageBytes) {
  if (imageBytes.empty()) return Fail("headless window layer: empty image data");
  // Three bytes give "image(3 bytes)", the text that later appears after "image=" when the handle
  // is shown.
  return Describe(fmt::Sprintf("image(%d bytes)", imageBytes.size()));
}

}  // namespace tellora::tray::headless
