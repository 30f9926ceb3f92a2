// The user-interface layer of the tray: applies a configuration to the status item
// and its menu (Refresh), ends the tray (Quit), and runs the two tasks that react to
// the user: the menu task (a chosen entry becomes a command) and the window-event
// task (reads, replies and tickets become events for the plugin).
//
// Thread-safety: Refresh may run on any thread, one at a time; it publishes the new
// menu as one immutable MenuState, so a selection sees either the old or the new
// menu. messageRC belongs to the window-event task. HiddenMode is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/common/fonts.h"
#include "tray/common/queues.h"
#include "tray/common/reply_values.h"
#include "tray/config/configuration.h"
#include "tray/events/events.h"
#include "tray/listview/listview.h"
#include "tray/mainwindow/mainwindow.h"
#include "tray/scheduler/global_timer.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::ui {

// The menu as the last Refresh built it.
struct MenuState {
  std::shared_ptr<const config::Configuration> conf;
  std::map<std::int32_t, config::MenuItem> commandMap;  // item id -> configured entry
  std::int32_t mContactDetails = -1;                    // -1: no "Contact details" entry
  std::int32_t mSystemInfo = -2;                        // -2: no "System information" entry
  bool HelpDeskChatTicket = false;                      // from the "Create Ticket" entry
  std::string TicketPrefix;                             // from the "Create Ticket" entry
};

// Executes a configured menu entry.
using MenuHandler = std::function<void(const config::MenuItem& entry, std::stop_source stop)>;

// What the layer needs from the rest of the tray.
struct Dependencies {
  mainwindow::MainWindow* window = nullptr;
  listview::ListViewWindow* listWindow = nullptr;
  window::ImageCodec* codec = nullptr;
  log::LogPtr log;
  OutEventsChan* outEvents = nullptr;
  const ReplyValues* replyValues = nullptr;  // whether the help-desk chat is offered now
  std::function<std::string()> userName;     // the current login name
  std::function<Result<std::string>(const std::string&)> findResourceFile;
  std::function<std::vector<config::KeyValue>()> buildSystemInfo;
  scheduler::MessageTimer* timer = nullptr;  // stopped when the user ends a message box
  std::function<void()> messageBoxUnLock;
  // Roboto at the given size and weight (CreateFontWithWeight).
  std::function<Font(int size, const std::string& family, int weight, bool underline)> createFont;
};

class UserInterface final : public events::StatusItem {
 public:
  explicit UserInterface(Dependencies deps);
  // Ends the two tasks (StopTasks does it earlier, with the queues).
  ~UserInterface() override;
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;

  // Forgets every reply code seen (start of the program).
  void Init();
  void SetMenuHandler(MenuHandler handler);
  // The three list-window fonts: Roboto 24/500, 18/500 and 14/400.
  Status CreateContactDetailsBoxFont();

  // Applies `configuration`: icon, hidden state, tooltip and title, then the menu.
  // The first call starts the menu and window-event tasks on `menuCh` and `popoverCh`;
  // the menu task hands `stop` to the menu handler.
  void Refresh(std::shared_ptr<const config::Configuration> configuration, std::stop_source stop,
               PopoverChan& popoverCh, MenuChan& menuCh) override;
  // Requests `stop` (the tray's: the poll task ends) and, the first time, tells the window
  // layer to quit.
  void Quit(std::stop_source stop) override;

  bool HiddenMode() const override { return hiddenMode_.load(); }
  void SetHiddenModeFlag(bool hidden) override { hiddenMode_.store(hidden); }

  std::shared_ptr<const MenuState> Menu() const;
  std::shared_ptr<const config::Configuration> Conf() const;

  // Stops the two tasks and waits for them, then closes `menuCh` and `popoverCh`, so that
  // nothing can wait on a queue nobody reads any more.
  void StopTasks(MenuChan& menuCh, PopoverChan& popoverCh);

 private:
  void ApplyIcon(const std::string& txn, const config::Configuration& configuration);
  void BuildMenu(const config::Configuration& configuration, MenuState& state);
  void MenuTask(const std::stop_token& ownStop, MenuChan& menuCh, const std::stop_source& stop);
  void WindowEventTask(const std::stop_token& ownStop, PopoverChan& popoverCh);
  void OnWindowEvent(const MessageParams& params);
  void PutEvent(std::string name, config::ParameterMap parameters);

  Dependencies deps_;
  std::atomic<bool> hiddenMode_{false};
  std::atomic<bool> quitRequested_{false};

  mutable std::mutex mu_;
  std::shared_ptr<const MenuState> menu_;  // guarded by mu_
  MenuHandler menuHandler_;                // guarded by mu_
  Font fontBig_, fontMedium_, fontSmall_;  // written at start, then only read

  std::map<std::string, std::string> messageRC_;  // owned by the window-event task

  std::once_flag tasksStarted_;
  std::jthread menuTask_;
  std::jthread windowEventTask_;
};

// The status icon as PNG bytes: PNG files are validated and passed on unchanged,
// anything else is read as a Windows icon and converted.
Result<std::string> loadIcon(const std::string& fileName, window::ImageCodec& codec, log::Log& log,
                             const std::string& txn);

// Calls `handler` for each entry that passes the filters, in order: the platform
// ("OS" absent or "darwin"), and "Help Desk Chat" only while `helpDeskChat`. A
// "Create Ticket" entry with parameters sets the ticket fields of `state`.
void filterMenuItems(const std::vector<config::MenuItem>& entries, bool helpDeskChat,
                     MenuState& state, const std::function<void(const config::MenuItem&)>& handler);

}  // namespace tellora::tray::ui
