/*
 * Turns a configuration into a status icon and a menu, and turns the user's choices back into
 * commands and events. Refresh fills a new MenuState while it adds items to the window, then
 * publishes it under the mutex. The menu task looks up each received id in the published state and
 * shows a list window or calls the handler; the window-event task sends replies and tickets out as
 * events. The fonts have no lock, so they must be created before the first Refresh, which starts
 * the tasks that read them.
 */
#include "tray/ui/ui.h"

#include "tray/common/transaction_id.h"
#include "tray/language/translate.h"

namespace tellora::tray::ui {

using language::Translate;

namespace {

constexpr char kPlatform[] = "darwin";
constexpr char kFontFamily[] = "Roboto";
constexpr std::uint32_t kListValueColor = 0x666666;

// Gives an empty string for an entry without parameters and for a missing key alike, so callers
// cannot tell an unset value from a blank one.
std::string Parameter(const config::MenuItem& entry, const std::string& name) {
  if (!entry.Parameters) return "";
  auto found = entry.Parameters->find(name);
  return found == entry.Parameters->end() ? "" : found->second;
}

// The comparison is exact: "darwin" passes, while "Darwin" and an "OS" that is present but empty
// do not.
bool PassesPlatform(const config::MenuItem& entry) {
  if (!entry.Parameters) return true;
  auto os = entry.Parameters->find("OS");
  return os == entry.Parameters->end() || os->second == kPlatform;
}

}  // namespace

// Setting the ticket fields is a side effect of the walk. An entry dropped for its platform leaves
// them alone, and of several "Create Ticket" entries with parameters the last one visited wins,
// nested ones included, because BuildMenu runs this for submenus too.
void filterMenuItems(const std::vector<config::MenuItem>& entries, bool helpDeskChat,
                     MenuState& state,
                     const std::function<void(const config::MenuItem&)>& handler) {
  for (const config::MenuItem& entry : entries) {
    if (!PassesPlatform(entry)) continue;
    if (entry.Title == "Help Desk Chat" && !helpDeskChat) continue;
    if (entry.Title == "Create Ticket" && entry.Parameters) {
      // Just the text "true" counts. "yes" or a missing key gives false, which replaces the value
      // carried over from the previous menu.
      state.HelpDeskChatTicket = Parameter(entry, "HelpDeskChatTicket") == "true";
      state.TicketPrefix = Parameter(entry, "Keyword");
    }
    handler(entry);
  }
}

UserInterface::UserInterface(Dependencies deps) : deps_(std::move(deps)) {
  // Starting with an empty state keeps Menu() from returning null before the first Refresh.
  menu_ = std::make_shared<const MenuState>();
}

UserInterface::~UserInterface() = default;

// Clears the map without a lock, so it has to run before the first Refresh starts the window-event
// task.
void UserInterface::Init() { messageRC_.clear(); }

void UserInterface::SetMenuHandler(MenuHandler handler) {
  std::lock_guard lock(mu_);
  menuHandler_ = std::move(handler);
}

Status UserInterface::CreateContactDetailsBoxFont() {
  fontBig_ = deps_.createFont(24, kFontFamily, 500, false);
  fontMedium_ = deps_.createFont(18, kFontFamily, 500, false);
  fontSmall_ = deps_.createFont(14, kFontFamily, 400, false);
  return {};
}

// Copies the pointer under the lock. Callers then read the state unlocked, and it stays alive
// while they hold it, even if a Refresh replaces it meanwhile.
std::shared_ptr<const MenuState> UserInterface::Menu() const {
  std::lock_guard lock(mu_);
  return menu_;
}

// Null until the first Refresh, since the initial state carries no configuration.
std::shared_ptr<const config::Configuration> UserInterface::Conf() const { return Menu()->conf; }

// Tries the configured icon, then "default_icon.png". A custom file that is found but cannot be
// converted falls back as well, because `icon` is set only on success. If both fail, SetIcon is
// not called and the rest of the refresh goes on.
void UserInterface::ApplyIcon(const std::string& txn, const config::Configuration& configuration) {
  log::Log& log = *deps_.log;
  const std::string name = configuration.GetMacIconFileName();
  log.Info(txn, "config icon file name %s", name);
  std::optional<std::string> icon;
  if (!name.empty()) {
    Result<std::string> path = deps_.findResourceFile(name);
    if (!path) {
      log.Error(txn, "FindResourceFiledFailed", "finding custom icon file failed with err : %+v",
                path.error());
    } else {
      log.Info(txn, "loading custom icon from path : %s", *path);
      if (Result<std::string> png = loadIcon(*path, *deps_.codec, log, txn)) icon = *png;
    }
  }
  if (!icon) {
    log.Info(txn, "default icon name : %s", name);
    Result<std::string> path = deps_.findResourceFile("default_icon.png");
    if (!path) {
      log.Error(txn, "FindResourceFiledFailed", "finding default icon file failed with err : %+v",
                path.error());
    } else {
      log.Info(txn, "loading default icon from path : %s", *path);
      if (Result<std::string> png = loadIcon(*path, *deps_.codec, log, txn)) icon = *png;
    }
  }
  // The hidden state is applied before the image: showing the item again makes a new
  // one, which has no image until it is set.
  hiddenMode_.store(configuration.HiddenMode);
  deps_.window->SetHiddenMode(configuration.HiddenMode);
  // BuildMenu only adds entries, so the old ones must go first or each refresh would append a
  // second menu.
  deps_.window->RemoveAllItems();
  if (icon) {
    log.Info(txn, "applying tellora icon");
    deps_.window->SetIcon(*icon, false);
  }
}

void UserInterface::BuildMenu(const config::Configuration& configuration, MenuState& state) {
  mainwindow::MainWindow& window = *deps_.window;
  // Read once, so that the top level and the submenus are filtered by the same answer even if the
  // value changes during the build.
  const bool helpDeskChat = deps_.replyValues && deps_.replyValues->HelpDeskChat();
  if (!configuration.ContactDetails.empty()) {
    state.mContactDetails = window.AddMenuItem(Translate("StatusMenu", "Contact details"), "");
  }
  if (configuration.ShowSystemInformation) {
    state.mSystemInfo = window.AddMenuItem(Translate("StatusMenu", "System information"), "");
  }
  // Submenus at any depth; a "Separator" inside a submenu is an ordinary item.
  std::function<void(const mainwindow::MenuItem&, const config::MenuItem&)> processSubMenu =
      [&](const mainwindow::MenuItem& submenu, const config::MenuItem& parent) {
        filterMenuItems(parent.Menu, helpDeskChat, state, [&](const config::MenuItem& entry) {
          if (entry.Action == "Submenu") {
            processSubMenu(window.AddSubMenu(submenu, entry.Title, entry.Tooltip), entry);
          } else {
            state.commandMap[window.AddSubMenuItem(submenu, entry.Title, entry.Tooltip)] = entry;
          }
        });
      };
  filterMenuItems(configuration.Menu, helpDeskChat, state, [&](const config::MenuItem& entry) {
    if (entry.Action == "Separator") {
      window.AddSeparator();
    } else if (entry.Action == "Submenu") {
      processSubMenu(window.AddMenu(entry.Title, entry.Tooltip), entry);
    } else {
      state.commandMap[window.AddMenuItem(entry.Title, entry.Tooltip)] = entry;
    }
  });
}

void UserInterface::Refresh(std::shared_ptr<const config::Configuration> configuration,
                            std::stop_source stop, PopoverChan& popoverCh, MenuChan& menuCh) {
  const std::string txn = GetTransactionID();
  auto state = std::make_shared<MenuState>();
  state->conf = configuration;
  {
    // The ticket settings change only where a "Create Ticket" entry says otherwise.
    std::shared_ptr<const MenuState> previous = Menu();
    state->HelpDeskChatTicket = previous->HelpDeskChatTicket;
    state->TicketPrefix = previous->TicketPrefix;
  }
  ApplyIcon(txn, *configuration);
  deps_.window->SetTooltip(configuration->IconTooltip);
  deps_.window->SetTitle(configuration->IconTooltip);
  BuildMenu(*configuration, *state);
  {
    // Published last, when the ids of the whole menu are known; the state is not changed after
    // this point.
    std::lock_guard lock(mu_);
    menu_ = std::move(state);
  }
  // Later calls skip this block, so the tasks keep the queues and the stop source of the first
  // call. The queues are captured by reference and must outlive both tasks.
  std::call_once(tasksStarted_, [&] {
    menuTask_ = std::jthread(
        [this, &menuCh, stop](std::stop_token ownStop) { MenuTask(ownStop, menuCh, stop); });
    windowEventTask_ = std::jthread(
        [this, &popoverCh](std::stop_token ownStop) { WindowEventTask(ownStop, popoverCh); });
  });
}

void UserInterface::Quit(std::stop_source stop) {
  deps_.log->Info(GetTransactionID(), "tellora tray stopped");
  stop.request_stop();
  // exchange returns the old value, so even with concurrent calls a single one reaches the window;
  // the stop request above is repeated harmlessly.
  if (!quitRequested_.exchange(true)) deps_.window->Quit();
}

void UserInterface::StopTasks(MenuChan& menuCh, PopoverChan& popoverCh) {
  for (std::jthread* task : {&menuTask_, &windowEventTask_}) {
    // If Refresh never ran, request_stop has no effect and joinable() is false, which avoids the
    // exception join() would throw. Must not be called from either task, as a thread cannot join
    // itself.
    task->request_stop();
    if (task->joinable()) task->join();
  }
  menuCh.Close();
  popoverCh.Close();
}

void UserInterface::MenuTask(const std::stop_token& ownStop, MenuChan& menuCh,
                             const std::stop_source& stop) {
  while (std::optional<std::int32_t> id = menuCh.Receive(ownStop)) {
    // One snapshot serves the whole selection, so the id comparison, the contact rows and the
    // command lookup agree even if a Refresh comes in between.
    std::shared_ptr<const MenuState> menu = Menu();
    if (*id == menu->mContactDetails) {
      deps_.listWindow->Show({.Title = Translate("ContactDetails", "Contact details"),
                              .Header = Translate("ContactDetails", "Contact info"),
                              .Content = menu->conf->ContactDetails,
                              .FontBig = fontBig_,
                              .FontMedium = fontMedium_,
                              .FontSmall = fontSmall_,
                              .ValueColumnColor = kListValueColor});
    } else if (*id == menu->mSystemInfo) {
      deps_.listWindow->Show({.Title = Translate("SystemInformation", "System information"),
                              .Header = Translate("SystemInformation", "System information"),
                              .Content = deps_.buildSystemInfo(),
                              .FontBig = fontBig_,
                              .FontMedium = fontMedium_,
                              .FontSmall = fontSmall_,
                              .ValueColumnColor = kListValueColor});
    } else {
      auto found = menu->commandMap.find(*id);
      // An unknown id, for instance from a menu already replaced, becomes an empty entry and still
      // reaches the handler, which has to cope with it.
      config::MenuItem entry = found == menu->commandMap.end() ? config::MenuItem{} : found->second;
      MenuHandler handler;
      {
        // The handler is copied out and called without the lock; it may then call Menu() or
        // SetMenuHandler, which would deadlock on `mu_` otherwise.
        std::lock_guard lock(mu_);
        handler = menuHandler_;
      }
      if (handler) handler(entry, stop);
    }
  }
}

void UserInterface::WindowEventTask(const std::stop_token& ownStop, PopoverChan& popoverCh) {
  while (std::optional<MessageParams> params = popoverCh.Receive(ownStop)) {
    deps_.log->Info("TRANSACTION_ID", "popoverCh %+v", *params);
    // Comes before the action is looked at, so replies that are not reported and tickets stop the
    // timer too.
    deps_.timer->StopGlobalTimer(params->MessageID);
    OnWindowEvent(*params);
  }
}

void UserInterface::PutEvent(std::string name, config::ParameterMap parameters) {
  model::UIEvent event;
  event.Name = std::move(name);
  event.Parameters = std::move(parameters);
  deps_.outEvents->Send(std::move(event));
}

void UserInterface::OnWindowEvent(const MessageParams& params) {
  switch (params.Action) {
    case MessageType::kMessage: {
      auto old = messageRC_.find(params.MessageID);
      // A code goes out if it is the first for its message or follows a read. Read, "Yes", "No"
      // sends the first two: when "No" arrives the stored code is "Yes". The map takes the new
      // code even when nothing is sent.
      const bool report = old == messageRC_.end() || old->second == kReadReply;
      messageRC_[params.MessageID] = params.ReplyText;
      if (report) {
        PutEvent("MessageRC", {{"MessageId", params.MessageID},
                               {"UserName", deps_.userName()},
                               {"RC", params.ReplyText}});
      }
      if (params.ReplyText == kReadReply) deps_.messageBoxUnLock();
      break;
    }
    case MessageType::kWarning:
      // Warnings keep no history: two answers to the same one give two events and two unlocks.
      PutEvent("MessageRC", {{"MessageId", params.MessageID},
                             {"UserName", deps_.userName()},
                             {"RC", params.ReplyText}});
      deps_.messageBoxUnLock();
      break;
    case MessageType::kTicket: {
      std::shared_ptr<const MenuState> menu = Menu();
      // Asked at the moment of the ticket, not taken from the menu build. "ServiceDesk" needs both
      // the chat and the entry's flag; with either one missing the ticket goes to "MSP".
      const bool helpDeskChat = deps_.replyValues && deps_.replyValues->HelpDeskChat();
      const bool serviceDesk = helpDeskChat && menu->HelpDeskChatTicket;
      std::string title = params.Title;
      if (!menu->TicketPrefix.empty()) title = menu->TicketPrefix + " " + title;
      PutEvent("Ticket", {{"Title", title},
                          {"Description", params.Description},
                          {"AssignTo", serviceDesk ? "ServiceDesk" : "MSP"}});
      break;
    }
    default:
      break;
  }
}

}  // namespace tellora::tray::ui
