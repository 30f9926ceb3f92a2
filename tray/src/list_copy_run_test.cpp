// The list windows' "Copy" through the whole tray core, with the headless window layer in
// this process: the layer records what would reach the clipboard.
#include <gtest/gtest.h>

#include "tray/src/tray_run_support.h"

namespace tellora::tray::app {
namespace {

using namespace std::chrono_literals;

TEST(TrayRun, CopyInTheListWindowsPutsTheWholeListOnTheClipboard) {
  testing::ScratchFolder folder;
  const std::filesystem::path program = LayOutApplication(folder, R"({"QAMode": true,
      "ShowSystemInformation": true,
      "ContactDetails": [{"Key": "##Service desk", "Value": ""},
                         {"Key": "Phone", "Value": "+1 555 0100"},
                         {"Key": "E-mail", "Value": "help@example.com"}],
      "Menu": [{"Title": "Quit", "Action": "Quit"}]})");
  RunningTray tray(folder, program);
  headless::HeadlessWindowLayer& layer = tray.layer;
  ASSERT_TRUE(layer.WaitForCalls("addMenuItem menu=status title=\"System information\"", 1, 60s))
      << testing::ReadText(folder.File("tray.log"));

  // Each window opened from the menu, then "Copy": what reaches the clipboard starts so.
  const struct {
    std::string window;
    std::string clipboardStart;
  } windows[] = {
      {"Contact details",
       R"(setClipboardText "Service desk \n\nPhone +1 555 0100\nE-mail help@example.com\n")"},
      {"System information", R"(setClipboardText "Device \n\nComputer Name: )"},
  };
  std::size_t copies = 0;
  for (const auto& w : windows) {
    const auto id = MenuId(layer, w.window);
    ASSERT_TRUE(id) << w.window;
    layer.Events()->menu_item_selected(*id);
    ASSERT_TRUE(layer.WaitForCalls("showListWindow title=\"" + w.window + "\"", 1, 60s));
    layer.Events()->copy_list_view_data();
    ASSERT_TRUE(layer.WaitForCalls("setClipboardText", ++copies, 20s)) << w.window;
    const std::string copied = layer.CallsStarting("setClipboardText").back();
    EXPECT_TRUE(copied.starts_with(w.clipboardStart)) << copied;
  }
}

}  // namespace
}  // namespace tellora::tray::app
