// The native window layer as the tray core sees it: the status item, its menu,
// the history, message, ticket, text and list windows, desktop notifications,
// the clipboard, and the native fonts and images the windows draw with.
//
// The core drives it through WindowLayer; the layer reports what the user did
// through WindowEvents, which the core implements (the window bridge).
//
// Thread-safety: every WindowLayer operation except run may be called from any
// thread. Operations that change what is shown hop to the layer's main thread and
// return when the change is done (when called on the main thread they run at
// once). WindowEvents are called on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::tray::window {

// A native object (font, image, submenu). The layer decides what it points to;
// the core only passes it back. Null means none.
using NativeHandle = std::shared_ptr<void>;

// What the user did, reported by the layer. Implemented by the core.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The application has finished launching.
  virtual void mainwindow_ready() = 0;
  // The status item was clicked (left button).
  virtual void show_window_notification() = 0;
  // A configured menu entry was chosen. Never waits.
  virtual void menu_item_selected(std::int32_t id) = 0;
  // A message box was closed (a read); nullopt when the window did not know the message.
  virtual void messagebox_menu_item_selected(std::optional<std::string> id) = 0;
  virtual void messagebox_reply_item_selected(std::string id, std::string reply) = 0;
  virtual void warningbox_reply_item_selected(std::string id, std::string reply) = 0;
  virtual void create_ticket_item_selected(std::string title, std::string email,
                                           std::string description, std::string name,
                                           std::string phoneCode, std::string phone) = 0;
  // 0 when the ticket may be sent, else the code of the first failing check.
  virtual int ticket_check(const std::string& title, const std::string& email,
                           const std::string& description, const std::string& name,
                           const std::string& phoneCode, const std::string& phone) = 0;
  // The list window's "Copy" button.
  virtual void copy_list_view_data() = 0;
};

// The ten fonts of the message, history and ticket views, in this order: message
// title, message text, message link, history header, history text, history link,
// reply text, ticket header, ticket title, ticket text.
using FontsRecord = std::array<NativeHandle, 10>;

struct RunSettings {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool qaMode = false;
  NativeHandle messageImage{};  // default image of the message views
  FontsRecord fonts{};
  std::uint32_t titleColor = 0;    // 0xRRGGBB
  WindowEvents* events = nullptr;  // outlives the layer's event loop
  // The user's languages, most preferred first ("de", "pt_BR"), and the folder of the tray's
  // translations ("tellora_<language>.qm"). The layer speaks the first it has a translation
  // for, else English.
  std::vector<std::string> languages{};
  std::string translationsFolder{};
};

// A message pop-up (message view or, for warnings, notification view).
struct PopupMessage {
  NativeHandle icon{};
  std::string title{};
  std::string text{};
  bool requireReply = false;
  std::string messageID{};
  std::vector<std::string> optionsList{};
  NativeHandle replyIcon{};
};

// One message row of the history window.
struct HistoryMessage {
  NativeHandle image{};
  std::string text{};
  std::int64_t date = 0;  // milliseconds since 1970
  bool replySent = false;
  std::string replyText{};
  bool requireReply = false;
  std::string messageID{};
  std::vector<std::string> optionsList{};
  NativeHandle replyIcon{};
  std::string messageType{};  // "message" or "warning"
  NativeHandle replyWarningIcon{};
};

// The information list window's content: key, value, key, value, ...; a key
// starting with "##" is a section heading.
struct ListWindowContent {
  std::string title{};
  std::string header{};
  NativeHandle fontBig{};
  NativeHandle fontMedium{};
  NativeHandle fontSmall{};
  std::uint32_t valueColumnColor = 0;  // 0xRRGGBB
  std::vector<std::string> flatList{};
};

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // Creates the application on the calling (main) thread and runs its event loop;
  // calls settings.events->mainwindow_ready() once launching has finished. Returns
  // only when the loop has ended, or with an error when it could not start.
  virtual Status run(const RunSettings& settings) = 0;
  // The tray's own fixed text `source` (English, UTF-8) in the language run chose; `source`
  // until then, and in a layer without translations. Any thread.
  virtual std::string translate(const char* /*context*/, const char* source) const {
    return source;
  }
  // Ends the event loop, and with it the process's main work.
  virtual void quit() = 0;

  // Status item: created (hidden false) or removed (hidden true).
  virtual void setHiddenMode(bool hidden) = 0;
  virtual void setIcon(std::string imageBytes, bool isTemplate) = 0;
  virtual void setTooltip(std::string text) = 0;
  // Shows on the status item (a badge, and a line under the tooltip) that `count` new messages
  // are held back until the user may be interrupted; 0 shows none.
  virtual void setHeldCount(int count) = 0;
  virtual void setTitle(std::string text) = 0;  // heading of the history window

  // Status menu. A null menu handle means the status menu itself.
  virtual void remove_all_items() = 0;
  virtual void add_separator(NativeHandle menu) = 0;
  virtual void addMenuItem(NativeHandle menu, std::string title, std::int32_t id) = 0;
  virtual NativeHandle addMenu(NativeHandle menu, std::string title) = 0;  // the new submenu

  // History window.
  virtual void clearMessageTable() = 0;
  virtual void addHeader(std::string text, bool showSeparator) = 0;
  virtual void addMessage(HistoryMessage message) = 0;
  virtual void noMessages(NativeHandle icon) = 0;

  // Message window: returns when the pop-up is on screen.
  virtual void showMessageWindow(PopupMessage message) = 0;
  virtual void showNotificationWindow(PopupMessage message) = 0;

  // Ticket and text windows.
  virtual void createTicket() = 0;
  virtual void showTextWindow(std::string caption, std::string title, std::string text) = 0;

  // Information list window: built once before the first show; showing returns at once.
  virtual void initListWindow() = 0;
  virtual void showListWindow(ListWindowContent content) = 0;

  // A desktop notification; failures are ignored. An empty subtitle shows none.
  virtual void postNotification(std::string title, std::string subtitle, std::string message) = 0;
  // Plain text onto the system clipboard; failures are ignored.
  virtual void setClipboardText(std::string text) = 0;

  // Fonts and images. createFont answers null when the family is not installed.
  virtual NativeHandle createFont(int size, std::string family, bool bold) = 0;
  virtual Result<NativeHandle> createFontFromData(std::string fontBytes, int size) = 0;
  virtual Result<NativeHandle> buildImage(std::string imageBytes) = 0;
};

// PNG checks and ICO conversion for the status item icon.
// Thread-safety: implementations keep no state.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes `png` fully; an error when it is not a valid PNG image.
  virtual Status ValidatePng(const std::string& png) = 0;
  // Decodes a Windows icon file into one image.
  virtual Result<NativeHandle> DecodeIco(const std::string& ico) = 0;
  // Encodes an image made by DecodeIco as PNG, with default settings.
  virtual Result<std::string> EncodePng(const NativeHandle& image) = 0;
};

}  // namespace tellora::tray::window
