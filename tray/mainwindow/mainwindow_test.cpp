/*
 * Runs the bridge between a headless window layer, which records the calls it gets as text, and
 * real queues. Most tests build a Fixture; Start runs the bridge's event loop on a second thread
 * and returns once the layer has recorded the launch. Downward calls are checked by comparing the
 * recorded strings, upward ones by raising layer events and reading the queues or the refresh
 * counter. Tests that only build menus, check a ticket or post a notification skip Start, because
 * those operations do not need the loop.
 */
#include "tray/mainwindow/mainwindow.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/testing/testing.h"
#include "tray/headless/headless_layer.h"

namespace tellora::tray::mainwindow {
namespace {

using namespace std::chrono_literals;

// Images named after their files, so the tests see which one was picked.
Result<Bitmap> NamedImage(const std::string& file) {
  return Bitmap{std::make_shared<std::string>(file)};
}

// The order of the members matters: they are destroyed from the last to the first, so the thread
// is joined before the window, the queues and the layer it uses go away.
struct Fixture {
  testing::TestLog log;
  headless::HeadlessWindowLayer layer{nullptr};
  MenuChan menuCh{MenuChan::kUnbounded};
  // With capacity 0 a put waits for a receiver, so a test that raises window events needs one
  // thread to raise them and another to receive.
  PopoverChan popoverCh{0};
  std::atomic<int> forcedUpdates{0};
  std::atomic<int> readyCalls{0};
  // The forced refresh after a reply comes after 20 ms here instead of the default second, which
  // keeps the reply test short.
  MainWindow window{layer, NamedImage, log.log, 20ms};
  std::jthread loop;

  // Runs the bridge's event loop on a thread of its own, as the main thread would.
  void Start() {
    RunParams params;
    params.menuCh = &menuCh;
    params.popoverCh = &popoverCh;
    params.ready = [this] { ++readyCalls; };
    params.forceUpdate = [this] { ++forcedUpdates; };
    // Run blocks until the layer quits, so its result is checked on the loop thread, at the end of
    // the test. The parameters are captured by value because Start returns while Run still needs
    // them.
    loop = std::jthread([this, params] { EXPECT_TRUE(window.Run(params).has_value()); });
    // Run loads the images before it starts the layer's loop, so after this wait a test may show
    // messages and find the image sets filled.
    ASSERT_TRUE(layer.WaitForCalls("launched", 1, 5s));
  }
  // Quitting has to come first: the body runs before the members are destroyed, and joining the
  // thread would otherwise wait for a loop that nobody ends. Without Start there is no thread to
  // join.
  ~Fixture() { layer.quit(); }
};

TEST(MainWindow, RunFailsOnTheFirstMissingImage) {
  testing::TestLog log;
  headless::HeadlessWindowLayer layer(nullptr);
  std::vector<std::string> asked;
  // The loader fails on the fourth file, so the list of names shows both the loading order and
  // that nothing is asked for after the failure.
  MainWindow window(
      layer,
      [&](const std::string& file) -> Result<Bitmap> {
        asked.push_back(file);
        if (file == "reply.png") return Fail("file not found reply.png");
        return Bitmap{std::make_shared<int>(1)};
      },
      log.log);
  auto result = window.Run({});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().Text(), "file not found reply.png");
  EXPECT_EQ(asked,
            (std::vector<std::string>{"task.png", "task_failed.png", "message.png", "reply.png"}));
  // A failed load has to return before the layer's loop is started.
  EXPECT_TRUE(layer.CallsStarting("run").empty());
}

TEST(MainWindow, RunCallsReadyOnceLaunched) {
  Fixture f;
  f.Start();
  EXPECT_EQ(f.readyCalls, 1);
}

TEST(MainWindow, WarningsGoToTheNotificationViewOthersToTheMessageView) {
  Fixture f;
  f.Start();
  f.window.MessageBoxShow("warning", "Careful", "Disk full", true, "7", {"Yes", "No"});
  f.window.MessageBoxShow("task", "Done", "Installed", false, "8", {});
  // This icon name has no image of its own, so the message view is expected to fall back to
  // message.png.
  f.window.MessageBoxShow("unknown", "T", "x", false, "9", {});
  auto calls = f.layer.Calls();
  EXPECT_EQ(f.layer.CallsStarting("showNotificationWindow"),
            (std::vector<std::string>{
                "showNotificationWindow id=\"7\" title=\"Careful\" text=\"Disk full\" "
                "image=Warning_Icon_3x.png reply=true options=[\"Yes\" \"No\"] "
                "replyIcon=Warning_Reply.png"}));
  EXPECT_EQ(f.layer.CallsStarting("showMessageWindow"),
            (std::vector<std::string>{
                "showMessageWindow id=\"8\" title=\"Done\" text=\"Installed\" image=task.png "
                "reply=false options=[] replyIcon=reply.png",
                "showMessageWindow id=\"9\" title=\"T\" text=\"x\" image=message.png "
                "reply=false options=[] replyIcon=reply.png"}));
}

TEST(MainWindow, HistoryRowsUseTheHistoryImages) {
  Fixture f;
  f.Start();
  MessageListItem warning;
  warning.ID = "1";
  warning.Icon = "warning";
  warning.Text = "Reboot";
  warning.Date = 5;
  warning.RequiresReply = true;
  warning.ReplyOptions = {"Now"};
  warning.ReplySent = true;
  warning.ReplyText = "Now";
  // The same "warning" icon maps to Warning_Icon.png in the history, but to Warning_Icon_3x.png in
  // the notification view.
  f.window.setMessageList(
      {MessageListItem{.HeaderText = "Today (1)", .ShowSeparator = true}, warning});
  // An empty list still clears the table first, then shows the placeholder image instead of rows.
  f.window.setMessageList({});
  std::vector<std::string> expected{
      "clearMessageTable", "addHeader \"Today (1)\" separator=true",
      "addMessage id=\"1\" text=\"Reboot\" date=5 type=\"warning\" image=Warning_Icon.png "
      "reply=true sent=true replyText=\"Now\" options=[\"Now\"]",
      "clearMessageTable", "noMessages image=No_Notifications.png"};
  auto calls = f.layer.Calls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
            expected);  // after run, launched
}

TEST(MainWindow, MenuIdsAreNeverReused) {
  Fixture f;
  // No Start is needed, since the ids come from a counter in the window object.
  EXPECT_EQ(f.window.AddMenuItem("A", ""), 0);
  MenuItem sub = f.window.AddMenu("Sub", "");
  // The submenu itself took no id, so this item gets 1. Removing all items does not reset the
  // counter, and the next item gets 2.
  EXPECT_EQ(f.window.AddSubMenuItem(sub, "B", ""), 1);
  f.window.RemoveAllItems();
  EXPECT_EQ(f.window.AddMenuItem("A", ""), 2);
  EXPECT_EQ(f.layer.CallsStarting("addMenuItem"),
            (std::vector<std::string>{"addMenuItem menu=status title=\"A\" id=0",
                                      "addMenuItem menu=submenu1 title=\"B\" id=1",
                                      "addMenuItem menu=status title=\"A\" id=2"}));
}

TEST(MainWindow, CallbacksBecomeMessageParams) {
  Fixture f;
  f.Start();
  window::WindowEvents& events = *f.layer.Events();
  // The events are raised on a second thread because each put waits until the loop below takes the
  // record; on the test's own thread the first one would block.
  std::jthread user([&] {
    events.messagebox_menu_item_selected(std::string("m1"));
    events.messagebox_menu_item_selected(std::nullopt);
    events.messagebox_reply_item_selected("m2", "typed");
    events.warningbox_reply_item_selected("w1", "Later");
    events.create_ticket_item_selected("Printer", "e@x.io", "Broken", "Ann", "+49", "123");
  });
  std::vector<MessageParams> got;
  // A timeout yields an empty record, which matches none of the expected ones.
  for (int i = 0; i < 5; ++i) got.push_back(f.popoverCh.ReceiveFor(5s).value_or(MessageParams{}));
  EXPECT_EQ(got[0], (MessageParams{MessageType::kMessage, "m1", "_READ_", "", ""}));
  // A missing id arrives as an empty string, still marked as read.
  EXPECT_EQ(got[1], (MessageParams{MessageType::kMessage, "", "_READ_", "", ""}));
  EXPECT_EQ(got[2], (MessageParams{MessageType::kMessage, "m2", "typed", "", ""}));
  EXPECT_EQ(got[3], (MessageParams{MessageType::kWarning, "w1", "Later", "", ""}));
  // The contact line joins the phone code and the number without a space: "+49" and "123" give
  // "+49123".
  EXPECT_EQ(got[4], (MessageParams{MessageType::kTicket, "", "", "Printer",
                                   "Broken\r\n<br>Contact details: Ann, +49123, e@x.io"}));
  user.join();
  // Each of the two replies asks for a refresh a little later, not at once.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The loop ends as soon as both refreshes have come; the long deadline only matters on a slow
  // machine.
  while (f.forcedUpdates < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(f.forcedUpdates, 2);
}

TEST(MainWindow, MenuSelectionNeverWaitsAndStatusClickForcesUpdate) {
  Fixture f;
  f.Start();
  // Nobody receives during these calls, so a put that waited would hang the test here.
  for (int id = 0; id < 1000; ++id) f.layer.Events()->menu_item_selected(id);
  EXPECT_EQ(f.menuCh.Size(), 1000u);
  // The oldest selection comes out first.
  EXPECT_EQ(f.menuCh.TryReceive(), 0);
  f.layer.Events()->show_window_notification();
  // Read without polling: a click on the status item refreshes before the callback returns, unlike
  // a reply, whose refresh is delayed.
  EXPECT_EQ(f.forcedUpdates, 1);
}

TEST(MainWindow, TicketCheckReportsTheFirstFailingRule) {
  Fixture f;
  // The email and the name both differ from the accepted call below, yet a single number comes
  // back. Zero means that no rule failed.
  EXPECT_EQ(f.window.ticket_check("t", "bad", "d", "<b>Ann</b>", "+1", "5"), 4);
  EXPECT_EQ(f.window.ticket_check("t", "a@b.io", "d", "Ann", "+1", "5"), 0);
}

TEST(MainWindow, SetInfoWithoutTextShowsTheTitleAsMessage) {
  Fixture f;
  // The text comes before the title in the argument list: "Another copy" becomes the message and
  // "Error" the subtitle.
  f.window.SetInfo("Tellora tray", "Another copy", "Error", 0, 0);
  f.window.SetInfo("Tellora tray", "", "Only title", 0, 0);
  EXPECT_EQ(f.layer.CallsStarting("postNotification"),
            (std::vector<std::string>{
                "postNotification title=\"Tellora tray\" subtitle=\"Error\" "
                "message=\"Another copy\"",
                "postNotification title=\"Tellora tray\" subtitle=\"\" message=\"Only title\""}));
}

}  // namespace
}  // namespace tellora::tray::mainwindow
