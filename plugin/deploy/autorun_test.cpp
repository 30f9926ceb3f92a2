#include "plugin/deploy/autorun.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/testing/testing.h"
#include "plugin/config/config.h"
#include "plugin/deploy/launch_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;

constexpr const char* kItem = "Library/LaunchAgents/TelloraTray.plist";

// A node of another type gives a marker text, so a wrong type shows up as a readable mismatch in
// the comparison. The string libplist hands out is a copy owned by the caller, hence the free.
std::string StringOf(plist_t node) {
  if (plist_get_node_type(node) != PLIST_STRING) return "<not a string>";
  char* text = nullptr;
  plist_get_string_val(node, &text);
  std::string value = text;
  free(text);
  return value;
}

std::string BoolOf(plist_t node) {
  if (plist_get_node_type(node) != PLIST_BOOLEAN) return "<not a boolean>";
  uint8_t value = 0;
  plist_get_bool_val(node, &value);
  return value ? "true" : "false";
}

std::string ArrayOf(plist_t node) {
  if (plist_get_node_type(node) != PLIST_ARRAY) return "<not an array>";
  std::string values;
  for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
    // The brackets keep the elements apart: two arguments read "[a][b]", a single one with a space
    // "[a b]".
    values += "[" + StringOf(plist_array_get_item(node, i)) + "]";
  }
  return values;
}

// The dict of the property list `xml` as (key, value) in file order.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  std::vector<std::pair<std::string, std::string>> entries;
  // Text that can't be parsed leaves root null and gives an empty list, which fails the callers'
  // comparisons.
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) return entries;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root, &it);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root, it, &key, &value);
    // A null key marks the end of the dict. Each key is a copy that must be freed, while the value
    // still belongs to the tree and goes with plist_free(root), so its text is taken before that.
    if (key == nullptr) break;
    // Types other than string and array fall through to BoolOf, whose marker gives away anything
    // that isn't a boolean.
    std::string text = plist_get_node_type(value) == PLIST_STRING  ? StringOf(value)
                       : plist_get_node_type(value) == PLIST_ARRAY ? ArrayOf(value)
                                                                   : BoolOf(value);
    entries.emplace_back(key, text);
    free(key);
  }
  free(it);
  plist_free(root);
  return entries;
}

TEST(LaunchAgentTest, WritesTheLoginItemPropertyList) {
  ScratchFolder root;
  auto app = initAutostartAppBelow(SystemRoot{root.Path()})("/Apps/T.app/Contents", "MacOS/Tray");
  EXPECT_FALSE(app->IsEnabled());
  ASSERT_TRUE(app->Enable());
  EXPECT_TRUE(app->IsEnabled());
  std::string xml = root.Read(kItem);
  // The declaration and document type are compared as text because parsing drops them.
  EXPECT_TRUE(xml.starts_with(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"))
      << xml;
  using Entry = std::pair<std::string, std::string>;
  // The list keeps the order of the file, so adding the keys in another order in PropertyList
  // fails here as well.
  EXPECT_EQ(Entries(xml),
            (std::vector<Entry>{{"Label", "TelloraTray"},
                                {"ProgramArguments", "[/Apps/T.app/Contents/MacOS/Tray]"},
                                {"RunAtLoad", "true"},
                                {"ProcessType", "Interactive"},
                                {"KeepAlive", "false"}}));
}

TEST(LaunchAgentTest, CreatesWithOpenModesLessTheMask) {
  // Expected modes for folder and file: 0777 and 0666 with mask 0, 0755 and 0644 with 022, 0700
  // and 0600 with 077.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    ScratchFolder root;
    // The mask holds for the whole process, so it is put back right after Enable and before the
    // first assertion, which could leave the test early.
    mode_t previous = ::umask(mask);
    Status enabled = initAutostartAppBelow(SystemRoot{root.Path()})("/a/Contents", "x")->Enable();
    ::umask(previous);
    ASSERT_TRUE(enabled) << enabled.error().Text();
    struct stat folder {
    }, file{};
    ASSERT_EQ(::stat((root.Path() / "Library/LaunchAgents").c_str(), &folder), 0);
    ASSERT_EQ(::stat((root.Path() / kItem).c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0777 & ~mask) << "mask " << mask;
    EXPECT_EQ(file.st_mode & 0777, 0666 & ~mask) << "mask " << mask;
  }
}

TEST(LaunchAgentTest, EnableTruncatesAndDisableDeletes) {
  ScratchFolder root;
  // The old content is longer than the new property list, so without truncation a tail of x's
  // would remain behind the XML.
  root.Write(kItem, std::string(10000, 'x'));
  auto app = initAutostartAppBelow(SystemRoot{root.Path()})("/a/Contents", "x");
  ASSERT_TRUE(app->Enable());
  EXPECT_EQ(Entries(root.Read(kItem)).size(), 5u);
  ASSERT_TRUE(app->Disable());
  EXPECT_FALSE(app->IsEnabled());
  // The file is already gone, so this covers the failure of deleting a missing item.
  Status again = app->Disable();
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().Text().find("remove "), std::string::npos);
}

// Written as root into a folder the plugin doesn't own alone: a planted link stops the write.
TEST(LaunchAgentTest, EnableNeverWritesThroughAPlantedLink) {
  ScratchFolder root;
  root.Write("victim", "precious");
  // This file is only here to create the folder that the link goes into.
  root.Write("Library/LaunchAgents/.keep", "");
  ASSERT_EQ(::symlink((root.Path() / "victim").c_str(), (root.Path() / kItem).c_str()), 0);
  Status enabled = initAutostartAppBelow(SystemRoot{root.Path()})("/a/Contents", "x")->Enable();
  ASSERT_FALSE(enabled);
  // The prefix shows that opening the file already failed, before anything could be truncated or
  // written.
  EXPECT_TRUE(enabled.error().Text().starts_with("open ")) << enabled.error().Text();
  EXPECT_EQ(root.Read("victim"), "precious");
}

TEST(LaunchAgentTest, EnableFailsWhenTheFolderCannotBeMade) {
  ScratchFolder root;
  // MakeFolders takes the existing "Library" for a folder because it only checks that the path
  // exists. The mkdir of LaunchAgents below it then fails, which is why the message begins with
  // "mkdir".
  root.Write("Library", "a file where the folder belongs");
  Status enabled = initAutostartAppBelow(SystemRoot{root.Path()})("/a/Contents", "x")->Enable();
  ASSERT_FALSE(enabled);
  EXPECT_TRUE(enabled.error().Text().starts_with("mkdir ")) << enabled.error().Text();
}

TEST(AutorunRulesTest, FollowTheAddToAutorunSetting) {
  struct Case {
    bool addToAutorun;
    std::string configSource;
    bool existing, afterAdd, afterRemove;
  };
  // Row 2 shows that switching the setting off doesn't clean up: the item survives both calls. Row
  // 4 shows the difference between the rules: an empty source stops adding but not removing.
  std::vector<Case> cases{
      {false, "src", false, false, false}, {false, "src", true, true, true},
      {true, "", false, false, false},     {true, "", true, true, false},
      {true, "src", false, true, false},   {true, "src", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.addToAutorun << " '" << c.configSource << "' " << c.existing);
    ScratchFolder root;
    // "old" is no property list, so any rewrite by the add call would show in the content check
    // below.
    if (c.existing) root.Write(kItem, "old");
    config::Config cfg;
    cfg.TelloraTray.AddToAutorun = c.addToAutorun;
    cfg.TelloraTray.ConfigSource = c.configSource;
    TestLog log;
    AutostartInit init = initAutostartAppBelow(SystemRoot{root.Path()});
    addToAutorunWithFunc(cfg, "/new/Contents", "MacOS/Tray", *log.log, init);
    EXPECT_EQ(std::filesystem::exists(root.Path() / kItem), c.afterAdd);
    if (c.existing) {
      EXPECT_EQ(root.Read(kItem), "old");  // never rewritten
    }
    removeFromAutorunWithFunc(cfg, "/new/Contents", "MacOS/Tray", *log.log, init);
    EXPECT_EQ(std::filesystem::exists(root.Path() / kItem), c.afterRemove);
  }
}

// A login item whose write and delete fail with fixed texts. `enabled` picks the failure that is
// reached: false lets the add rule go on to Enable, true lets the remove rule go on to Disable.
class FailingApp : public autostartApp {
 public:
  explicit FailingApp(bool enabled) : enabled_(enabled) {}
  bool IsEnabled() override { return enabled_; }
  Status Enable() override { return Fail("disk full"); }
  Status Disable() override { return Fail("busy"); }

 private:
  bool enabled_;
};

TEST(AutorunRulesTest, LogsFailuresWithTheirCodes) {
  config::Config cfg;
  cfg.TelloraTray.AddToAutorun = true;
  cfg.TelloraTray.ConfigSource = "src";
  TestLog log;
  addToAutorunWithFunc(cfg, "/a", "x", *log.log,
                       [](auto&, auto&) { return std::make_unique<FailingApp>(false); });
  removeFromAutorunWithFunc(cfg, "/a", "x", *log.log,
                            [](auto&, auto&) { return std::make_unique<FailingApp>(true); });
  // The searched text joins the operation's name and the error, so it proves that the failure was
  // logged under the right operation.
  EXPECT_NE(log.writer->All().find("addToAutorun disk full"), std::string::npos)
      << log.writer->All();
  EXPECT_NE(log.writer->All().find("removeFromAutorun busy"), std::string::npos)
      << log.writer->All();
}

// Goes through getOSConfig, which has to put the "MacOS" folder between the installation folder
// and the configured name: "/Apps/T.app/Contents" and "TelloraTray" become
// "/Apps/T.app/Contents/MacOS/TelloraTray".
TEST(AutorunRulesTest, CurrentConfigurationNamesTheInstalledExecutable) {
  config::Config cfg;
  cfg.TelloraTray.MacOSDstPath = "/Apps/T.app/Contents";
  cfg.TelloraTray.ExeFileName = "TelloraTray";
  cfg.TelloraTray.AddToAutorun = true;
  cfg.TelloraTray.ConfigSource = "src";
  ScratchFolder root;
  TestLog log;
  addToAutorunWithLogAndFunc(cfg, *log.log, initAutostartAppBelow(SystemRoot{root.Path()}));
  std::vector<std::pair<std::string, std::string>> entries = Entries(root.Read(kItem));
  // Stops the test before the index below could run past a short list; entry 1 is
  // ProgramArguments, the second key written.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1].second, "[/Apps/T.app/Contents/MacOS/TelloraTray]");
  removeFromAutorunWithLogAndFunc(cfg, *log.log, initAutostartAppBelow(SystemRoot{root.Path()}));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / kItem));
}

}  // namespace
}  // namespace tellora::plugin::deploy
