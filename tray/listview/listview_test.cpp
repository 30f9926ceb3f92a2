/*
 * Pins down the exact clipboard text and the calls the list window makes on its layer. The first
 * test checks the text function alone; the second runs a window on the recording headless layer
 * and compares the whole call log. Comparing all of it also shows that nothing else was called.
 */
#include "tray/listview/listview.h"

#include <gtest/gtest.h>

#include "tray/headless/headless_layer.h"

namespace tellora::tray::listview {
namespace {

TEST(ClipboardText, HeadingsAreSetApartByEmptyLines) {
  // A row with an empty key and value still adds a line holding the separating space, hence the
  // space and newline at the end.
  EXPECT_EQ(ClipboardText({{"##Device", ""},
                           {"Computer Name:", "mac-1"},
                           {"##Network", ""},
                           {"Name:", "en0"},
                           {"", ""}}),
            "Device \n\nComputer Name: mac-1\n\nNetwork \n\nName: en0\n \n");
  EXPECT_EQ(ClipboardText({{"Phone", "123"}, {"##Later", "x"}}), "Phone 123\n\nLater x\n\n");
  EXPECT_EQ(ClipboardText({}), "");
}

TEST(ListViewWindow, ShowsFlatRowsAndCopiesTheListShownLast) {
  headless::HeadlessWindowLayer layer(nullptr);
  ListViewWindow window(layer);
  window.CopyToClipboard();  // nothing shown yet: nothing copied
  window.Show({.Title = "Contact details",
               .Header = "Contact info",
               .Content = {{"Phone", "123"}},
               .ValueColumnColor = 0x666666});
  window.Show({.Title = "System information",
               .Header = "System information",
               .Content = {{"##Device", ""}, {"Username:", "ann"}},
               .ValueColumnColor = 0x666666});
  window.CopyToClipboard();
  // No setClipboardText line precedes the first list, and the single copy holds the second list's
  // rows. Recorded lines show a newline as backslash and n, so the expected text does too.
  EXPECT_EQ(layer.Calls(),
            (std::vector<std::string>{
                "showListWindow title=\"Contact details\" header=\"Contact info\" color=666666 "
                "rows=[\"Phone\" \"123\"]",
                "showListWindow title=\"System information\" header=\"System information\" "
                "color=666666 rows=[\"##Device\" \"\" \"Username:\" \"ann\"]",
                "setClipboardText \"Device \\n\\nUsername: ann\\n\""}));
}

}  // namespace
}  // namespace tellora::tray::listview
