/*
 * Decodes small configuration texts and compares the resulting records, covering letter case,
 * duplicate and unknown keys, absent against empty parameters, and values of the wrong type.
 * Further tests pin the printed log form and the file name taken from an icon address. Texts that
 * must decode go through one helper; those that must fail call DecodeConfiguration directly, so
 * that the refusal or its error text can be checked.
 */
#include "tray/config/configuration.h"

#include <gtest/gtest.h>

namespace tellora::tray::config {
namespace {

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed decode the test goes on with whatever was filled in, so callers check sizes
// before indexing where a short list is possible. The error is read only on failure, when the
// streamed message is evaluated.
Configuration MustDecode(std::string_view text) {
  Configuration configuration;
  auto decoded = DecodeConfiguration(text, configuration);
  EXPECT_TRUE(decoded) << text << ": " << decoded.error().Text();
  return configuration;
}

TEST(DecodeConfiguration, EveryFieldWithNestedSubmenu) {
  const Configuration got = MustDecode(R"({
    "IconFile": "https://x/icon.ico", "MacIconFile": "tray.png",
    "IconFileNotification": "n.png", "RebootNotificationIconFile": "r.png",
    "IconTooltip": "Help", "QAMode": true, "HiddenMode": true, "ShowSystemInformation": true,
    "ContactDetails": [{"Key": "Phone", "Value": "555"}],
    "Menu": [
      {"Title": "Web", "Tooltip": "tip", "Action": "OpenUrl",
       "Parameters": {"URL": "https://x", "OS": "darwin"}},
      {"Title": "More", "Action": "Submenu",
       "Menu": [{"Title": "Quit", "Action": "Quit", "Parameters": {}}]}
    ]})");

  // UrgencyWindowMinutes is not in the text and not set here, so the comparison also requires that
  // decoding left its default alone.
  Configuration want;
  want.IconFile = "https://x/icon.ico";
  want.MacIconFile = "tray.png";
  want.IconFileNotification = "n.png";
  want.RebootNotificationIconFile = "r.png";
  want.IconTooltip = "Help";
  want.QAMode = want.HiddenMode = want.ShowSystemInformation = true;
  want.ContactDetails = {{"Phone", "555"}};
  // The values follow MenuItem's declaration order: Title, Tooltip, Action, Parameters, Menu.
  // "More" has no Parameters key and expects no map, while "Quit" has {} and expects an empty one;
  // exchanging the two would break the equality.
  want.Menu = {
      {"Web", "tip", "OpenUrl", ParameterMap{{"URL", "https://x"}, {"OS", "darwin"}}, {}},
      {"More", "", "Submenu", std::nullopt, {{"Quit", "", "Quit", ParameterMap{}, {}}}},
  };
  EXPECT_EQ(got, want);
}

TEST(DecodeConfiguration, KeysInAnyLetterCase) {
  // Field names match in any case at each depth, down to the inner menu. "Command" is no field but
  // a key of the parameter map, and is expected as written.
  const Configuration got = MustDecode(R"({
    "maciconfile": "tray.png", "QAMODE": true, "showsysteminformation": true,
    "urgencywindowminutes": 30,
    "contactdetails": [{"key": "k", "VALUE": "v"}],
    "menu": [{"title": "Run it", "action": "Run", "parameters": {"Command": "ls"},
              "MENU": [{"TITLE": "inner"}]}]})");
  EXPECT_EQ(got.MacIconFile, "tray.png");
  EXPECT_TRUE(got.QAMode);
  EXPECT_TRUE(got.ShowSystemInformation);
  // 30 differs from the default of 15, so this value can only come from the text; the next line
  // checks the default itself.
  EXPECT_EQ(got.UrgencyWindowMinutes, 30);
  EXPECT_EQ(MustDecode("{}").UrgencyWindowMinutes, kDefaultUrgencyWindowMinutes);
  EXPECT_EQ(got.ContactDetails, (std::vector<KeyValue>{{"k", "v"}}));
  // Stops the test here if the entry is missing, since indexing an empty vector is undefined.
  ASSERT_EQ(got.Menu.size(), 1u);
  EXPECT_EQ(got.Menu[0].Title, "Run it");
  EXPECT_EQ(got.Menu[0].Parameters, (ParameterMap{{"Command", "ls"}}));
  ASSERT_EQ(got.Menu[0].Menu.size(), 1u);
  EXPECT_EQ(got.Menu[0].Menu[0].Title, "inner");
}

TEST(DecodeConfiguration, ExactKeyWinsOverOtherCase) {
  // The exact key comes last here and first in the next line, so a decoder that simply took the
  // first or the last key would fail one of them.
  EXPECT_TRUE(MustDecode(R"({"qamode": false, "QAMode": true})").QAMode);
  EXPECT_TRUE(MustDecode(R"({"QAMode": true, "qamode": false})").QAMode);
  EXPECT_EQ(MustDecode(R"({"icontooltip": "low", "IconTooltip": "exact"})").IconTooltip, "exact");
  EXPECT_EQ(MustDecode(R"({"Menu": [{"title": "low", "Title": "exact"}]})").Menu[0].Title, "exact");
}

// Readers differ on which of them counts (Go's takes the last), so neither does.
TEST(DecodeConfiguration, AKeyGivenTwiceIsRefused) {
  Configuration configuration;
  const auto decoded = DecodeConfiguration(R"({"QAMode": true, "QAMode": false})", configuration);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().Text(), R"(duplicate key "QAMode")");
}

TEST(DecodeConfiguration, UnknownKeysAndTrailingTextIgnored) {
  // The text goes on after the object's closing brace, and that rest must not matter. The menu
  // entry has only an unknown key, yet it still counts as an entry, with all its fields empty.
  const Configuration got =
      MustDecode(R"({"IconTooltip": "Help", "Colour": 3, "Menu": [{"Extra": [1]}]} } not json)");
  EXPECT_EQ(got.IconTooltip, "Help");
  ASSERT_EQ(got.Menu.size(), 1u);
  EXPECT_EQ(got.Menu[0], MenuItem{});
}

TEST(DecodeConfiguration, MissingOrNullParametersAreNoMapEmptyObjectIsAnEmptyMap) {
  const Configuration got = MustDecode(
      R"({"Menu": [{"Title": "a"}, {"Title": "b", "Parameters": null}, {"Parameters": {}}]})");
  ASSERT_EQ(got.Menu.size(), 3u);
  // The three entries are absent, null and {}. The first two must compare equal to nullopt; only
  // the last may hold a map.
  EXPECT_EQ(got.Menu[0].Parameters, std::nullopt);
  EXPECT_EQ(got.Menu[1].Parameters, std::nullopt);
  EXPECT_EQ(got.Menu[2].Parameters, ParameterMap{});
  EXPECT_EQ(MustDecode("{}"), Configuration{});
}

TEST(DecodeConfiguration, WrongTypesMakeTheFileInvalid) {
  // The rows put the wrong type at different depths: in a parameter value, in a submenu's
  // parameters, in plain fields and at the top level. The last one is text that breaks off before
  // its value.
  const char* cases[] = {
      R"({"Menu": [{"Title": "t", "Parameters": {"Command": 5}}]})",
      R"({"Menu": [{"Title": "t", "Parameters": {"HelpDeskChatTicket": true}}]})",
      R"({"Menu": [{"Title": "t", "Parameters": "Command=ls"}]})",
      R"({"Menu": [{"Action": "Submenu", "Menu": [{"Parameters": {"OS": false}}]}]})",
      R"({"QAMode": "true"})",
      R"({"IconFile": 3})",
      R"({"Menu": {}})",
      R"({"ContactDetails": [{"Key": "k", "Value": 1}]})",
      R"([])",
      R"({"IconFile": )",
  };
  for (const char* text : cases) {
    // A new record for each row, so that nothing a failed decode filled in reaches the next.
    Configuration configuration;
    EXPECT_FALSE(DecodeConfiguration(text, configuration)) << text;
  }
}

TEST(DecodeConfiguration, ParameterErrorNamesTheField) {
  Configuration configuration;
  auto decoded =
      DecodeConfiguration(R"({"Menu": [{"Parameters": {"Command": 5}}]})", configuration);
  ASSERT_FALSE(decoded);
  // The path names the fields but neither the entry's index nor the key "Command". The words after
  // the colon are nlohmann's own, so a library release that rewords them would fail this test.
  EXPECT_EQ(decoded.error().Text(),
            "cannot decode object into field Menu.Parameters: type must be string, but is number");
}

TEST(FormatConfiguration, DetailedFormNamesTheFields) {
  Configuration configuration;
  configuration.IconTooltip = "Help";
  configuration.Menu = {{"Quit", "", "Quit", std::nullopt, {}},
                        {"Web", "", "OpenUrl", ParameterMap{{"URL", "u"}}, {}}};
  configuration.ContactDetails = {{"Phone", "555"}};
  // An entry without a map prints map[] just as an empty map would. UrgencyWindowMinutes is left
  // out of the expected text because FormatRecord does not write it.
  EXPECT_EQ(fmt::Sprintf("%+v", configuration),
            "{IconFile: MacIconFile: IconFileNotification: RebootNotificationIconFile: "
            "IconTooltip:Help QAMode:false HiddenMode:false "
            "Menu:[{Title:Quit Tooltip: Action:Quit Parameters:map[] Menu:[]} "
            "{Title:Web Tooltip: Action:OpenUrl Parameters:map[URL:u] Menu:[]}] "
            "ContactDetails:[{Key:Phone Value:555}] ShowSystemInformation:false}");
  EXPECT_EQ(fmt::Sprintf("%v", KeyValue{"a", "b"}), "{a b}");
}

TEST(IconFileName, LastPathComponentBeforeTheQuery) {
  // The query is cut off before the last "/" is looked for: in "tray.png?v=2&x=/y" the other order
  // would give "y". For "?a/b" nothing is left before the "?", so the name is empty.
  const struct {
    std::string url, want;
  } cases[] = {
      {"https://cdn.example/icons/tray.png", "tray.png"},
      {"https://cdn.example/icons/tray.png?v=2&x=/y", "tray.png"},
      {"https://cdn.example/icons/", ""},
      {"tray.png", "tray.png"},
      {"tray.png?x", "tray.png"},
      {"?a/b", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getIconFileName(c.url), c.want) << c.url;
}

TEST(IconFileName, OneGetterPerIconField) {
  // Four different names, so a getter that reads a neighbouring field is noticed.
  Configuration configuration;
  configuration.IconFile = "http://x/a.ico";
  configuration.MacIconFile = "http://x/b.png?q";
  configuration.IconFileNotification = "c.png";
  configuration.RebootNotificationIconFile = "dir/d.png";
  EXPECT_EQ(configuration.GetIconFileName(), "a.ico");
  EXPECT_EQ(configuration.GetMacIconFileName(), "b.png");
  EXPECT_EQ(configuration.GetIconFileNameNotification(), "c.png");
  EXPECT_EQ(configuration.GetRebootNotificationIconFileName(), "d.png");
}

}  // namespace
}  // namespace tellora::tray::config
