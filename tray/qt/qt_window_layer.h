// The tray's window layer on Qt Widgets: the status item and its menu, the history,
// message, ticket, text and list windows, notifications, the clipboard, fonts and
// images.
//
// Native handles made here: a font handle points to a QFont (size in pixels), an
// image handle to a QImage, a submenu handle to an internal reference to its QMenu
// that stays valid (and empty) after the submenu is deleted.
//
// Thread-safety: construct, run and destroy on the process's main thread. Every
// other operation may be called from any thread: off the main thread it runs there
// and returns when done (showListWindow only queues); on it, it runs at once. Once
// quit has been called or the event loop has ended, every operation returns at once
// and does nothing (value-returning ones answer null or an error).
#pragma once

#include <memory>

#include "tray/window/window_layer.h"

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tellora::tray::qt {

class HistoryWindow;
struct LayerParts;
class MessageWindow;
class TextWindow;
class TicketWindow;

class QtWindowLayer final : public window::WindowLayer {
 public:
  // Creates the application object (when none exists yet) from the program's
  // arguments; `argv` must outlive the layer.
  QtWindowLayer(int argc, char** argv);
  ~QtWindowLayer() override;
  QtWindowLayer(const QtWindowLayer&) = delete;
  QtWindowLayer& operator=(const QtWindowLayer&) = delete;

  Status run(const window::RunSettings& settings) override;
  std::string translate(const char* context, const char* source) const override;
  void quit() override;
  void setHiddenMode(bool hidden) override;
  void setIcon(std::string imageBytes, bool isTemplate) override;
  void setTooltip(std::string text) override;
  void setHeldCount(int count) override;
  void setTitle(std::string text) override;
  void remove_all_items() override;
  void add_separator(window::NativeHandle menu) override;
  void addMenuItem(window::NativeHandle menu, std::string title, std::int32_t id) override;
  window::NativeHandle addMenu(window::NativeHandle menu, std::string title) override;
  void clearMessageTable() override;
  void addHeader(std::string text, bool showSeparator) override;
  void addMessage(window::HistoryMessage message) override;
  void noMessages(window::NativeHandle icon) override;
  void showMessageWindow(window::PopupMessage message) override;
  void showNotificationWindow(window::PopupMessage message) override;
  void createTicket() override;
  void showTextWindow(std::string caption, std::string title, std::string text) override;
  void initListWindow() override;
  void showListWindow(window::ListWindowContent content) override;
  void postNotification(std::string title, std::string subtitle, std::string message) override;
  void setClipboardText(std::string text) override;
  window::NativeHandle createFont(int size, std::string family, bool bold) override;
  Result<window::NativeHandle> createFontFromData(std::string fontBytes, int size) override;
  Result<window::NativeHandle> buildImage(std::string imageBytes) override;

  // For tests and screenshots, on the main thread. The windows exist once run has
  // built them (null before); the status item while it is shown.
  QMenu* Menu() const;
  QSystemTrayIcon* TrayIcon() const;
  HistoryWindow* History() const;
  MessageWindow* Message() const;
  TextWindow* Text() const;
  TicketWindow* Ticket() const;
  QWidget* ListWindowWidget() const;
  // Shows the history window as a left click on the status item does.
  void ShowHistoryWindow();

 private:
  std::unique_ptr<LayerParts> parts_;
};

}  // namespace tellora::tray::qt
