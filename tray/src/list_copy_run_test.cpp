// The list windows' "Copy" through the whole tray core, with the headless window layer in
// this process: the layer records what would reach the clipboard.
#include <gtest/gtest.h>

#include <thread>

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
  headless::HeadlessWindowLayer layer(nullptr);
  AnyImage codec;
  const TrayOptions options = QuickOptions(folder, program, layer, codec);
  std::jthread tray([&] { EXPECT_EQ(RunTray(options), 0); });
  QuitAtEnd quitAtEnd{layer};
  ASSERT_TRUE(layer.WaitForCalls("addMenuItem menu=status title=\"System information\"", 1, 60s))
      << testing::ReadText(folder.File("tray.log"));

  const auto contact = MenuId(layer, "Contact details");
  ASSERT_TRUE(contact);
  layer.Events()->menu_item_selected(*contact);
  ASSERT_TRUE(layer.WaitForCalls("showListWindow title=\"Contact details\"", 1, 20s));
  layer.Events()->copy_list_view_data();
  ASSERT_TRUE(layer.WaitForCalls("setClipboardText", 1, 20s));
  EXPECT_EQ(layer.CallsStarting("setClipboardText").back(),
            "setClipboardText \"Service desk \\n\\nPhone +1 555 0100\\n"
            "E-mail help@example.com\\n\"");

  const auto system = MenuId(layer, "System information");
  ASSERT_TRUE(system);
  layer.Events()->menu_item_selected(*system);
  ASSERT_TRUE(layer.WaitForCalls("showListWindow title=\"System information\"", 1, 60s));
  layer.Events()->copy_list_view_data();
  ASSERT_TRUE(layer.WaitForCalls("setClipboardText", 2, 20s));
  const std::string report = layer.CallsStarting("setClipboardText").back();
  EXPECT_NE(report.find("Device \\n\\nComputer Name: "), std::string::npos) << report;
}

}  // namespace
}  // namespace tellora::tray::app
