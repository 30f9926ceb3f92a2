// The window bridge: the tray core's only door to the native window layer.
//
// Downwards it turns the core's calls into window-layer calls (image lookups, menu
// ids that are never reused, the grouped history). Upwards it implements the layer's
// WindowEvents and turns them into MessageParams on the window-event queue, ids on
// the menu queue, or calls of the core's ready and forced-refresh callbacks.
//
// Thread-safety: Run is called once, on the main thread; every other operation may
// be called from any thread. Menu building (the item ids) runs on one task at a
// time. The callbacks run on the main thread; those that put into the hand-off
// window-event queue wait until the window-event task takes the record.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/common/fonts.h"
#include "tray/common/queues.h"
#include "tray/mainwindow/message_display.h"
#include "tray/mainwindow/message_list.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::mainwindow {

// Finds a resource image by file name and makes it a native image.
using ImageLoader = std::function<Result<Bitmap>(const std::string& fileName)>;

struct RunParams {
  std::int32_t windowWidth = 450;
  std::int32_t windowHeight = 570;
  MessageFontsDict messageFonts;
  std::uint32_t messageTitleColor = 0x999999;
  std::function<void()> ready;  // the application has finished launching
  bool qaMode = false;
  MenuChan* menuCh = nullptr;
  PopoverChan* popoverCh = nullptr;
  std::function<void()> forceUpdate;
  std::vector<std::string> languages;  // the user's, most preferred first
  std::string translationsFolder;      // the bundle's translations
};

// A native submenu.
struct MenuItem {
  window::NativeHandle menu;
};

class MainWindow final : public window::WindowEvents, public MessageDisplay {
 public:
  // `now` gives the local time zone's view of the present for the history groups;
  // `forceUpdateDelay` is how long after a reply the forced refresh comes.
  MainWindow(window::WindowLayer& layer, ImageLoader loadImage, log::LogPtr log,
             std::chrono::milliseconds forceUpdateDelay = std::chrono::seconds(1));
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Loads the image sets, then runs the window layer's event loop on this thread.
  // An error when an image is missing or the layer cannot start.
  Status Run(RunParams params);

  // Shows a message: warnings in the notification view, others in the message view.
  void MessageBoxShow(const std::string& iconName, const std::string& title,
                      const std::string& text, bool requiresReply, const std::string& messageid,
                      const std::vector<std::string>& replyOptions) override;

  // Groups and orders `list` (buildListWithGroups, local time) and shows it.
  void SetMessageList(std::vector<MessageListItem> list) override;
  // Shows an already grouped list.
  void setMessageList(const std::vector<MessageListItem>& list);

  void SetTooltip(const std::string& text);
  void SetTitle(const std::string& text);
  void ShowTextWindow(const std::string& caption, const std::string& title,
                      const std::string& text);
  void CreateTicket();
  void Quit();
  void SetHiddenMode(bool hidden) override;
  void SetHeldCount(int count) override;
  void RemoveAllItems();
  void SetIcon(const std::string& png, bool isTemplate);

  // Menu building; the tooltip is not used. Ids continue across menu rebuilds.
  std::int32_t AddMenuItem(const std::string& title, const std::string& tooltip);
  std::int32_t AddSubMenuItem(const MenuItem& submenu, const std::string& title,
                              const std::string& tooltip);
  MenuItem AddMenu(const std::string& title, const std::string& tooltip);
  MenuItem AddSubMenu(const MenuItem& submenu, const std::string& title,
                      const std::string& tooltip);
  void AddSeparator();

  // A desktop notification titled `appName`; with an empty `text`, `title` is the
  // message and there is no subtitle. `timeout` and `notificationType` do nothing here.
  void SetInfo(const std::string& appName, const std::string& text, const std::string& title,
               int timeout, int notificationType);

  // The list window and the clipboard, passed through.
  window::WindowLayer& Layer() { return layer_; }

  // WindowEvents.
  void mainwindow_ready() override;
  void show_window_notification() override;
  void menu_item_selected(std::int32_t id) override;
  void messagebox_menu_item_selected(std::optional<std::string> id) override;
  void messagebox_reply_item_selected(std::string id, std::string reply) override;
  void warningbox_reply_item_selected(std::string id, std::string reply) override;
  void create_ticket_item_selected(std::string title, std::string email, std::string description,
                                   std::string name, std::string phoneCode,
                                   std::string phone) override;
  int ticket_check(const std::string& title, const std::string& email,
                   const std::string& description, const std::string& name,
                   const std::string& phoneCode, const std::string& phone) override;
  void copy_list_view_data() override;

  // Where the list window's "Copy" goes (set by the list window module).
  void SetCopyListViewData(std::function<void()> copy);

 private:
  using ImageSet = std::map<std::string, Bitmap>;

  Status LoadImages();
  window::NativeHandle MessageImage(const std::string& name) const;
  window::NativeHandle HistoryImage(const std::string& name) const;
  void Post(MessageParams params);
  void ForceUpdateLater();
  void DelayedForceUpdates(std::stop_token stop);

  window::WindowLayer& layer_;
  ImageLoader loadImage_;
  log::LogPtr log_;
  const std::chrono::milliseconds forceUpdateDelay_;

  // Written by Run before the event loop starts, then only read.
  RunParams params_;
  ImageSet messageImages_;
  ImageSet historyImages_;

  std::atomic<std::int32_t> nextId_{0};

  std::mutex copyMu_;
  std::function<void()> copyListViewData_;  // guarded by copyMu_

  // Forced refreshes due after replies, served by one worker.
  std::mutex delayedMu_;
  std::condition_variable_any delayedCv_;
  std::vector<std::chrono::steady_clock::time_point> dueTimes_;  // guarded by delayedMu_
  std::jthread delayedWorker_;
};

// The ticket description with the contact details appended.
std::string TicketDescription(const std::string& description, const std::string& name,
                              const std::string& phoneCode, const std::string& phone,
                              const std::string& email);

}  // namespace tellora::tray::mainwindow
