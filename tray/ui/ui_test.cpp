/*
 * Drives UserInterface through a real MainWindow on a headless layer and checks the calls that
 * layer recorded, the log and the events sent. Choices enter through the window's callbacks, cross
 * the menu and popover queues and are handled on the two tasks started by Refresh, so the tests
 * wait on queues or recorded calls with a time limit. Each test calls Refresh before it sends a
 * choice, as no task is reading the queues until then.
 */
#include "tray/ui/ui.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "tray/headless/headless_layer.h"

namespace tellora::tray::ui {
namespace {

using namespace std::chrono_literals;

// PNG bytes pass, anything else fails: enough for the menu tests, which use no icon file.
class NoImages : public window::ImageCodec {
 public:
  Status ValidatePng(const std::string&) override { return {}; }
  Result<window::NativeHandle> DecodeIco(const std::string&) override { return Fail("no ico"); }
  Result<std::string> EncodePng(const window::NativeHandle&) override { return Fail("no png"); }
};

// Leaving out `parameters` gives an entry with no map at all, which is not the same as an empty
// map: a "Create Ticket" entry resets the ticket fields only if it has one.
config::MenuItem Item(std::string title, std::string action,
                      std::optional<config::ParameterMap> parameters = std::nullopt,
                      std::vector<config::MenuItem> menu = {}) {
  return config::MenuItem{.Title = std::move(title),
                          .Tooltip = "",
                          .Action = std::move(action),
                          .Parameters = std::move(parameters),
                          .Menu = std::move(menu)};
}

// Counts the stops of the message timer; it is never armed here.
struct CountingTimer final : scheduler::MessageTimer {
  void SetGlobalTimer(std::string_view, std::chrono::seconds, const scheduler::Callback&) override {
    ADD_FAILURE() << "the user-interface layer never arms the timer";
  }
  void StopGlobalTimer(std::string_view) override { ++stops; }
  // Atomic because the window-event task increments it while the test thread reads it.
  std::atomic<int> stops{0};
};

// Members are initialised in the order of declaration, so `ui` and `windowLoop` must stay last:
// Make() and the loop take the addresses of members above them. Destruction runs in reverse, which
// joins the loop thread while the window and the queues still exist.
struct Fixture {
  testing::TestLog log;
  headless::HeadlessWindowLayer layer{nullptr};
  mainwindow::MainWindow window{
      layer, [](const std::string&) -> Result<Bitmap> { return Bitmap{}; }, log.log};
  listview::ListViewWindow listWindow{layer};
  NoImages codec;
  OutEventsChan outEvents{kOutEventsCapacity};
  ReplyValues replyValues;
  CountingTimer timer;
  std::atomic<int> unlocks{0};
  std::stop_source stop;
  // With capacity 0 a send is a hand-off that returns once the window-event task has taken the
  // record.
  PopoverChan popover{0};
  MenuChan menu{MenuChan::kUnbounded};
  Chan<config::MenuItem> handled{Chan<config::MenuItem>::kUnbounded};
  std::unique_ptr<UserInterface> ui = Make();
  std::jthread windowLoop = StartWindowLoop();

  // The bridge routes the windows' callbacks once its loop runs.
  std::jthread StartWindowLoop() {
    mainwindow::RunParams params;
    params.menuCh = &menu;
    params.popoverCh = &popover;
    // `params` is captured by value because this function returns while the loop is still running.
    std::jthread loop([this, params] { EXPECT_TRUE(window.Run(params).has_value()); });
    // Holds the constructor back until the loop has launched, so that no test acts on a window
    // that is not running yet. EXPECT is used since ASSERT macros cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(layer.WaitForCalls("launched", 1, 5s));
    return loop;
  }

  std::unique_ptr<UserInterface> Make() {
    Dependencies d;
    d.window = &window;
    d.listWindow = &listWindow;
    d.codec = &codec;
    d.log = log.log;
    d.outEvents = &outEvents;
    d.replyValues = &replyValues;
    d.userName = [] { return "ann"; };
    // Finding a file fails for every name, so each Refresh here goes on without an icon and the
    // codec is not called.
    d.findResourceFile = [](const std::string& name) -> Result<std::string> {
      return Fail("file not found " + name);
    };
    d.buildSystemInfo = [] { return std::vector<config::KeyValue>{{"##Device", ""}}; };
    d.timer = &timer;
    d.messageBoxUnLock = [this] { ++unlocks; };
    d.createFont = [](int size, const std::string& family, int weight, bool) {
      return Font{std::make_shared<std::string>(family + std::to_string(size) + "/" +
                                                std::to_string(weight)),
                  false};
    };
    auto made = std::make_unique<UserInterface>(d);
    // Runs on the menu task and passes the entry to a queue, which lets the test thread wait for
    // it instead of sharing a variable.
    made->SetMenuHandler(
        [this](const config::MenuItem& entry, std::stop_source) { handled.Send(entry); });
    return made;
  }

  // Takes the configuration by value and publishes that copy, so a test can change its own one and
  // refresh again without touching the menu already applied.
  void Refresh(config::Configuration configuration) {
    ui->Refresh(std::make_shared<const config::Configuration>(std::move(configuration)), stop,
                popover, menu);
  }

  // The tasks end first, while the layer can still serve a call they are in. The quit then lets
  // Run return; without it the join in the destructor of `windowLoop` would wait forever.
  ~Fixture() {
    ui->StopTasks(menu, popover);
    layer.quit();
  }

  std::vector<std::string> MenuCalls() {
    std::vector<std::string> calls;
    for (const std::string& call : layer.Calls()) {
      // The prefix takes in addMenuItem, addMenu and add_separator and leaves out calls such as
      // setTooltip, so the expected lists show nothing but the menu's structure.
      if (call.starts_with("add")) calls.push_back(call);
    }
    return calls;
  }
};

// Ids follow the order of creation: the fixed entries take 0 and 1, "Portal" 2 and "Mac only" 3.
// Filtered entries, the top-level separator and submenu headings use up no id, so "Inner
// separator" gets 4 and "Leaf" 5.
TEST(Refresh, BuildsFixedEntriesThenTheFilteredConfiguredMenu) {
  Fixture f;
  config::Configuration c;
  c.IconTooltip = "Help";
  c.ContactDetails = {{"Phone", "123"}};
  c.ShowSystemInformation = true;
  c.Menu = {
      Item("Portal", "OpenUrl", config::ParameterMap{{"URL", "https://x.test"}}),
      Item("Windows only", "Run", config::ParameterMap{{"OS", "windows"}}),
      Item("Mac only", "Run", config::ParameterMap{{"OS", "darwin"}}),
      Item("Help Desk Chat", "OpenUrl"),
      Item("", "Separator"),
      Item("More", "Submenu", std::nullopt,
           {Item("Inner separator", "Separator"),
            Item("Deeper", "Submenu", std::nullopt, {Item("Leaf", "Task")}),
            Item("Not here", "Run", config::ParameterMap{{"OS", "linux"}})}),
  };
  f.Refresh(c);
  EXPECT_EQ(f.MenuCalls(), (std::vector<std::string>{
                               "addMenuItem menu=status title=\"Contact details\" id=0",
                               "addMenuItem menu=status title=\"System information\" id=1",
                               "addMenuItem menu=status title=\"Portal\" id=2",
                               "addMenuItem menu=status title=\"Mac only\" id=3",
                               "add_separator menu=status",
                               "addMenu menu=status title=\"More\" submenu=submenu1",
                               "addMenuItem menu=submenu1 title=\"Inner separator\" id=4",
                               "addMenu menu=submenu1 title=\"Deeper\" submenu=submenu2",
                               "addMenuItem menu=submenu2 title=\"Leaf\" id=5",
                           }));
  auto state = f.ui->Menu();
  EXPECT_EQ(state->mContactDetails, 0);
  EXPECT_EQ(state->mSystemInfo, 1);
  EXPECT_EQ(state->commandMap.at(5).Title, "Leaf");
  // Inside a submenu a "Separator" is added like any other item, so it has an id and a command of
  // its own.
  EXPECT_EQ(state->commandMap.at(4).Action, "Separator");
  EXPECT_EQ(f.layer.CallsStarting("setTooltip"), std::vector<std::string>{"setTooltip \"Help\""});
  EXPECT_EQ(f.layer.CallsStarting("setTitle"), std::vector<std::string>{"setTitle \"Help\""});
}

TEST(Refresh, HelpDeskChatEntryFollowsTheFlagAndIdsContinue) {
  Fixture f;
  config::Configuration c;
  c.Menu = {Item("Help Desk Chat", "OpenUrl")};
  f.Refresh(c);
  EXPECT_TRUE(f.MenuCalls().empty());
  EXPECT_EQ(f.ui->Menu()->mContactDetails, -1);
  EXPECT_EQ(f.ui->Menu()->mSystemInfo, -2);
  // The flag is read again at each Refresh: the same configuration that gave an empty menu now
  // shows the entry. The second refresh gives it id 1, not 0 again, so an id from a replaced menu
  // does not point to a new entry.
  f.replyValues.SetHelpDeskChat(true);
  f.Refresh(c);
  f.Refresh(c);
  EXPECT_EQ(f.MenuCalls(),
            (std::vector<std::string>{"addMenuItem menu=status title=\"Help Desk Chat\" id=0",
                                      "addMenuItem menu=status title=\"Help Desk Chat\" id=1"}));
  // One removal per Refresh, the first included, although there was nothing to remove then.
  EXPECT_EQ(f.layer.CallsStarting("remove_all_items").size(), 3u);
}

TEST(Refresh, HiddenModeRemovesTheStatusItemAndNoIconMeansNoImage) {
  Fixture f;
  config::Configuration c;
  c.HiddenMode = true;
  // The log lines below show that the name looked up is the last path segment without the query,
  // "logo.png".
  c.MacIconFile = "https://x.test/icons/logo.png?v=2";
  f.Refresh(c);
  EXPECT_TRUE(f.ui->HiddenMode());
  EXPECT_EQ(f.layer.CallsStarting("removeStatusItem").size(), 1u);
  EXPECT_TRUE(f.layer.CallsStarting("setIcon").empty());
  EXPECT_TRUE(f.log.writer->Has("config icon file name logo.png"));
  EXPECT_TRUE(f.log.writer->Has(
      "FindResourceFiledFailed finding custom icon file failed with err : file not "
      "found logo.png"));
  EXPECT_TRUE(f.log.writer->Has("default icon name : logo.png"));
  EXPECT_TRUE(f.log.writer->Has("finding default icon file failed with err"));
}

TEST(MenuTask, ChoicesRunTheSelectedCommandOrShowTheLists) {
  Fixture f;
  config::Configuration c;
  c.ContactDetails = {{"Phone", "123"}};
  c.ShowSystemInformation = true;
  c.Menu = {Item("Run it", "Run", config::ParameterMap{{"Command", "true"}})};
  f.Refresh(c);
  // The fixed entries hold ids 0 and 1, so the single configured entry is 2.
  f.window.menu_item_selected(2);
  EXPECT_EQ(f.handled.ReceiveFor(5s)->Title, "Run it");
  f.window.menu_item_selected(99);  // unknown: an empty entry, which does nothing
  EXPECT_EQ(f.handled.ReceiveFor(5s), config::MenuItem{});
  f.window.menu_item_selected(1);
  ASSERT_TRUE(f.layer.WaitForCalls("showListWindow title=\"System information\"", 1, 5s));
  // Contact details shows the rows of the configuration applied last.
  c.ContactDetails = {{"Phone", "456"}};
  f.Refresh(c);
  // The second Refresh went on counting from 3, so "Contact details" is now 3, "System
  // information" 4 and "Run it" 5.
  f.window.menu_item_selected(3);
  ASSERT_TRUE(f.layer.WaitForCalls("showListWindow title=\"Contact details\"", 1, 5s));
  EXPECT_EQ(f.layer.CallsStarting("showListWindow title=\"Contact details\""),
            std::vector<std::string>{"showListWindow title=\"Contact details\" header=\"Contact "
                                     "info\" color=666666 rows=[\"Phone\" \"456\"]"});
}

// Flattens an event into one comparable string, such as "MessageRC:m1:ann:Yes". A missing key
// makes at() throw, which fails the test.
std::string Rc(const model::UIEvent& e) {
  return e.Name + ":" + e.Parameters->at("MessageId") + ":" + e.Parameters->at("UserName") + ":" +
         e.Parameters->at("RC");
}

TEST(WindowEventTask, ReportsTheFirstCodeAndCodesAfterARead) {
  Fixture f;
  // Even an empty configuration starts the two tasks, which is all this test needs from it.
  f.Refresh({});
  window::WindowEvents& events = f.window;
  events.messagebox_menu_item_selected(std::string("m1"));  // read
  events.messagebox_reply_item_selected("m1", "Yes");       // answer after read: reported
  events.messagebox_reply_item_selected("m1", "No");        // answer after answer: not
  events.messagebox_reply_item_selected("m2", "Fine");      // first code
  events.warningbox_reply_item_selected("w", "Later");      // warnings always
  events.warningbox_reply_item_selected("w", "Now");
  events.messagebox_menu_item_selected(std::string("m2"));  // read after answer: not
  // The hand-off returns once the task took the record; wait for the last to be handled.
  std::vector<std::string> got;
  while (got.size() < 5) got.push_back(Rc(f.outEvents.ReceiveFor(5s).value()));
  EXPECT_EQ(got, (std::vector<std::string>{"MessageRC:m1:ann:_READ_", "MessageRC:m1:ann:Yes",
                                           "MessageRC:m2:ann:Fine", "MessageRC:w:ann:Later",
                                           "MessageRC:w:ann:Now"}));
  // A sixth report would mean that "No" or the late read of m2 was sent. The wait also gives the
  // last event time to finish before the counters are read.
  EXPECT_FALSE(f.outEvents.ReceiveFor(100ms).has_value());
  // All seven events stop the timer, the two unreported ones included.
  EXPECT_EQ(f.timer.stops, 7);
  EXPECT_EQ(f.unlocks, 4);  // two reads and two warning answers
}

TEST(WindowEventTask, TicketsAreAddressedByChatAvailabilityAndPrefixed) {
  struct Case {
    bool chat;
    const char* helpDeskChatTicket;
    const char* keyword;
    const char* assignTo;
    const char* title;
  };
  // The rows break one condition at a time: with chat and flag both set the ticket goes to
  // "ServiceDesk", without the chat to "MSP", and "yes" does not count as "true". The last row
  // also shows that an empty keyword adds no leading space to the title.
  const std::vector<Case> cases{
      {true, "true", "IT", "ServiceDesk", "IT Printer"},
      {false, "true", "IT", "MSP", "IT Printer"},
      {true, "yes", "", "MSP", "Printer"},
  };
  for (const Case& c : cases) {
    // A new fixture for each row lets the timer count below start from zero.
    Fixture f;
    f.replyValues.SetHelpDeskChat(c.chat);
    config::Configuration configuration;
    configuration.Menu = {Item("Create Ticket", "Ticket",
                               config::ParameterMap{{"HelpDeskChatTicket", c.helpDeskChatTicket},
                                                    {"Keyword", c.keyword}})};
    f.Refresh(configuration);
    f.window.create_ticket_item_selected("Printer", "a@b.io", "Jammed", "Ann", "+1", "555");
    model::UIEvent ticket = f.outEvents.ReceiveFor(5s).value();
    EXPECT_EQ(ticket.Name, "Ticket");
    // The window composes the description before the event reaches the task: "+1" and "555" are
    // joined without a space, and the name, number and address follow the ticket text.
    EXPECT_EQ(ticket.Parameters,
              (model::TextMap{{"Title", c.title},
                              {"Description", "Jammed\r\n<br>Contact details: Ann, +1555, a@b.io"},
                              {"AssignTo", c.assignTo}}));
    EXPECT_EQ(f.timer.stops, 1);  // a ticket stops the validity timer too
  }
}

TEST(Quit, RequestsTheStopAndQuitsTheWindowsOnce) {
  Fixture f;
  f.ui->Quit(f.stop);
  // Quit takes its stop_source by value, but copies share one stop state, so the request shows up
  // on the fixture's own source.
  EXPECT_TRUE(f.stop.stop_requested());
  f.ui->Quit(f.stop);
  // Counted before the fixture's destructor calls quit on the layer itself, so the one call seen
  // here comes from the first Quit.
  EXPECT_EQ(f.layer.CallsStarting("quit").size(), 1u);
  EXPECT_EQ(f.log.writer->Count("tellora tray stopped"), 2);
}

}  // namespace
}  // namespace tellora::tray::ui
