#include "tray/src/tray_app.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "common/log/program.h"
#include "common/system/process_table.h"
#include "common/system/user.h"
#include "tray/commands/commands.h"
#include "tray/common/message_box_gate.h"
#include "tray/common/reply_values.h"
#include "tray/common/transaction_id.h"
#include "tray/config/load.h"
#include "tray/events/events.h"
#include "tray/language/languages.h"
#include "tray/language/translate.h"
#include "tray/listview/listview.h"
#include "tray/mainwindow/mainwindow.h"
#include "tray/quiet/interruption_state.h"
#include "tray/resources/font_loader.h"
#include "tray/resources/image_loader.h"
#include "tray/resources/resource_folders.h"
#include "tray/scheduler/global_timer.h"
#include "tray/src/fonts.h"
#include "tray/src/named_event.h"
#include "tray/src/single_instance.h"
#include "tray/src/tray_log.h"
#include "tray/sysinfo/sysinfo.h"
#include "tray/ui/ui.h"

namespace tellora::tray::app {

namespace {

constexpr char kTokenKeyFile[] = "helpdesk_chat_token_key";

std::string LoginName() {
  Result<sys::UserAccount> user = sys::CurrentUser();
  return user ? user->Name : "";
}

// Every component of the running tray, built once the configuration is known, in
// dependency order; destroyed in reverse, after the tasks have been stopped.
class Tray {
 public:
  Tray(const TrayOptions& options, log::LogPtr log, config::Configuration configuration)
      : options_(options),
        log_(std::move(log)),
        conf_(std::make_shared<const config::Configuration>(std::move(configuration))),
        layer_(*options.layer),
        timer_(log_),
        window_(
            layer_, [this](const std::string& file) { return resources::LoadBitmap(layer_, file); },
            log_, options.forceUpdateDelay),
        listWindow_(layer_) {
    // The list window's "Copy" reaches the core through the bridge.
    window_.SetCopyListViewData([this] { listWindow_.CopyToClipboard(); });
  }

  ~Tray() { Shutdown(); }

  int Run(const std::string& txn) {
    listWindow_.Init();
    if (Status fonts = prepareFonts(MakeFont(), fonts_); !fonts) {
      log_->Error(txn, "TelloraTrayLoadingFailed", "error in prepare fonts %+v", fonts.error());
      return 0;
    }
    MakeUserInterface();
    if (Status fonts = ui_->CreateContactDetailsBoxFont(); !fonts) {
      log_->Error(txn, "TelloraTrayLoadingFailed", "error in prepare fonts %+v", fonts.error());
      return 0;
    }
    MakeCommands();
    ui_->SetMenuHandler([this](const config::MenuItem& entry, std::stop_source) {
      commands::ExecMenuCommand(commands_, entry);
    });
    if (options_.watchDesktop) interruption_ = quiet::MakeInterruptionState(log_);
    MakeEventProcessor();
    namedEvent_.emplace("TelloraTrayStop", [this] {
      log_->Info(GetTransactionID(),
                 "[Callback] Tellora tray is stopping after receiving Global Named Event");
      ui_->Quit(stop_);
    });
    log_->Info(txn, "TelloraTray Started in Run mode");
    mainwindow::RunParams params;
    params.messageFonts = fonts_;
    params.ready = [this] { onReady(); };
    params.qaMode = conf_->QAMode;
    params.menuCh = &menuCh_;
    params.popoverCh = &popoverCh_;
    params.forceUpdate = [this] { events_->ForceUpdate(); };
    params.languages = language::PreferredLanguages(std::getenv);
    // Only the application's own folder: translations are never taken from the per-user one.
    if (const auto folders = resources::GetResourcePaths().resourcesFolders; !folders.empty()) {
      params.translationsFolder = folders.back();
    }
    if (Status ran = window_.Run(params); !ran) {
      log_->Error(txn, "TelloraTrayLoadingFailed", "error in creating main window %+v",
                  ran.error());
    }
    if (options_.endProcessOnQuit) std::_Exit(0);  // log entries are written unbuffered
    return 0;
  }

 private:
  FontMaker MakeFont() {
    return [this](int size, const std::string& family, int weight, bool underline) {
      return resources::CreateFontWithWeight(layer_, size, family, weight, underline);
    };
  }

  void MakeUserInterface() {
    ui::Dependencies d;
    d.window = &window_;
    d.listWindow = &listWindow_;
    d.codec = options_.codec;
    d.log = log_;
    d.outEvents = &outEvents_;
    d.replyValues = &replyValues_;
    d.userName = LoginName;
    d.findResourceFile = [](const std::string& name) { return resources::FindResourceFile(name); };
    d.buildSystemInfo = [this] { return sysinfo::BuildSystemInfo(log_); };
    d.timer = &timer_;
    d.messageBoxUnLock = [this] { gate_.MessageBoxUnLock(); };
    d.createFont = MakeFont();
    ui_ = std::make_unique<ui::UserInterface>(std::move(d));
  }

  void MakeCommands() {
    commands_.quit = [this] { ui_->Quit(stop_); };
    commands_.showTextWindow = [this](const std::string& caption, const std::string& title,
                                      const std::string& text) {
      window_.ShowTextWindow(caption, title, text);
    };
    commands_.createTicket = [this] { window_.CreateTicket(); };
    commands_.outEvents = &outEvents_;
    commands_.replyValues = &replyValues_;
    commands_.getUserName = commands::getUserName;
    commands_.log = log_;
    // The chat token key is a deployment setting beside the configuration file.
    const std::string configFile = resources::GetResourcePaths().configFileName;
    const std::string keyFile = configFile.substr(0, configFile.rfind('/') + 1) + kTokenKeyFile;
    if (Result<commands::TokenKey> key = commands::LoadTokenKey(keyFile)) {
      commands_.tokenKey = std::make_shared<const commands::TokenKey>(std::move(*key));
    } else {
      log_->Info(GetTransactionID(), "no help-desk chat token key: %v", key.error());
    }
  }

  void MakeEventProcessor() {
    events_ = std::make_unique<events::EventProcessor>(events::Dependencies{
        .log = log_,
        .userName = LoginName(),
        .window = &window_,
        .statusItem = ui_.get(),
        .gate = &gate_,
        .timer = &timer_,
        .loadConfiguration = [this] { return config::LoadConfiguration(log_); },
        .restartApp = [this] { commands::restartApp(commands_); },
        .nowSeconds =
            [] {
              return std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                  .count();
            },
        .interruption = interruption_.get(),
        .urgencyWindowMinutes = conf_->UrgencyWindowMinutes,
        .processEventDelay = options_.processEventDelay,
    });
  }

  // On the main thread, once the application has finished launching.
  void onReady() {
    const std::string txn = GetTransactionID();
    SingleInstanceCheck check{
        .programPath = options_.args.empty() ? "" : options_.args[0],
        .currentUserName = []() -> Result<std::string> {
          Result<sys::UserAccount> user = sys::CurrentUser();
          if (!user) return Fail(user.error());
          return user->Name;
        },
        .listProcesses =
            [] {
              std::unique_ptr<sys::processList> table = sys::psProcessList();
              return ListProcesses(*table);
            },
        .wait = [this] { std::this_thread::sleep_for(options_.secondCopyWait); }};
    if (checkTelloraIsAlreadyRunning(check)) {
      log_->Info(txn, "Another copy of tellora tray is running");
      window_.SetInfo(
          "Tellora tray",
          language::Translate("Notifications", "Another copy of tellora tray is running"),
          language::Translate("Notifications", "Error"), 0, 0);
      ui_->Quit(stop_);
      return;
    }
    ui_->Init();
    ui_->Refresh(conf_, stop_, popoverCh_, menuCh_);
    if (!conf_->QAMode && options_.args.size() == 2) {
      window_.SetInfo("Tellora tray", options_.args[1],
                      language::Translate("Notifications", "Info"), 0, 0);
    }
    poll_ = std::make_unique<network::PollClient>(outEvents_, replyValues_, log_,
                                                  network::CurrentUserName, options_.poll);
    pollTask_ = std::jthread([this] {
      poll_->clientLoop(stop_, popoverCh_, menuCh_,
                        [this](const std::vector<model::UIEvent>& list,
                               const std::optional<model::UIEvent>& event, std::stop_source stop,
                               PopoverChan& popoverCh, MenuChan& menuCh) {
                          events_->ProcessEvents(list, event, stop, popoverCh, menuCh);
                        });
    });
  }

  // The window layer has quit. Ends the tasks in the order they depend on each other.
  void Shutdown() {
    namedEvent_.reset();
    stop_.request_stop();  // Quit has usually requested it already
    if (pollTask_.joinable()) pollTask_.join();
    events_.reset();     // the message task
    outEvents_.Close();  // nobody sends them any more; a full queue must not hold a task
    if (ui_) ui_->StopTasks(menuCh_, popoverCh_);
  }

  const TrayOptions& options_;
  log::LogPtr log_;
  std::shared_ptr<const config::Configuration> conf_;
  window::WindowLayer& layer_;

  std::stop_source stop_;  // the tray's stop: ends the poll task; requested by Quit
  PopoverChan popoverCh_{0};
  MenuChan menuCh_{MenuChan::kUnbounded};
  OutEventsChan outEvents_{kOutEventsCapacity};
  MessageFontsDict fonts_;

  scheduler::GlobalTimer timer_;
  MessageBoxGate gate_;
  ReplyValues replyValues_;
  mainwindow::MainWindow window_;
  listview::ListViewWindow listWindow_;
  commands::CommandContext commands_;
  std::unique_ptr<ui::UserInterface> ui_;
  // Null when the desktop is not watched; outlives events_, its subscriber.
  std::unique_ptr<quiet::InterruptionState> interruption_;
  std::unique_ptr<events::EventProcessor> events_;
  std::unique_ptr<network::PollClient> poll_;
  std::optional<NamedEventListener> namedEvent_;
  std::jthread pollTask_;
};

}  // namespace

int RunTray(const TrayOptions& options) {
  const std::string txn = GetTransactionID();
  if (!options.args.empty()) util::SetProgramPath(options.args[0]);
  if (options.homeFolder.empty()) {
    resources::InitTrayConfig();
  } else {
    resources::InitTrayConfig(options.args.empty() ? "" : options.args[0], options.homeFolder);
  }

  const Result<std::string> logFile = options.logFilePath.empty()
                                          ? CurrentTrayLogFile(options.homeFolder)
                                          : Result<std::string>(options.logFilePath);
  log::Created created = log::Create(TrayLoggerConfig(logFile, std::cerr));
  if (created.error || !created.log) {
    std::printf("%s %s\n", created.error ? created.error->Text().c_str() : "",
                created.log ? "logger" : "<nil>");
    return 0;
  }
  log::LogPtr log = created.log;

  if (Result<sys::UserAccount> user = sys::CurrentUser()) {
    log->Info(txn, "TelloraTray Started for user: %s", user->Name);
  } else {
    log->Info(txn, "TelloraTray Started");
  }

  const resources::ResourcePaths paths = resources::GetResourcePaths();
  Result<config::Configuration> configuration = config::loadConfiguration(
      paths.resourcesFolders.empty() ? "" : paths.resourcesFolders.front(), paths.configFileName,
      log);
  if (!configuration) {
    log->Error(txn, "TelloraTrayLoadingFailed", "error in loading tellora tray configuration %+v",
               configuration.error());
    return 0;
  }
  Tray tray(options, log, std::move(*configuration));
  return tray.Run(txn);
}

}  // namespace tellora::tray::app
