/*
 * Exercises the XDG login item below a scratch folder that stands in for the filesystem root, so
 * the machine's real autostart folder is not touched. The tests take an autostartApp from
 * initXdgAutostartAppBelow, call Enable or Disable, and judge the outcome by what is on disk:
 * names, contents and mode bits. The last test hands the same factory to the shared autorun
 * functions instead and checks their rules on top of it.
 */
#include "plugin/deploy/xdg/xdg_autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/testing/testing.h"
#include "plugin/config/config.h"
#include "plugin/deploy/launch_test_support.h"
#include "plugin/deploy/xdg/desktop_entry_reader.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;

// Both paths lack the leading slash on purpose: with an absolute right-hand side, root.Path() /
// kFolder would drop the scratch root and name the real folder.
constexpr const char* kFolder = "etc/xdg/autostart";
constexpr const char* kEntry = "etc/xdg/autostart/TelloraTray.desktop";

// Throws when the folder is missing, so callers that can't be sure test for it first. The iterator
// gives no fixed order, which does no harm while the listings compared here hold at most one name.
std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Returns 0 when the file can't be examined, which matches none of the expected modes. The mask
// drops the file type but keeps the setuid, setgid and sticky bits, so a regular file's 0100644
// becomes 0644 and a stray special bit would still show.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(XdgAutostartTest, WritesTheEntryForTheInstalledExecutable) {
  ScratchFolder root;
  // The two parts join to /opt/Tellora Tray/bin/tray. The space in it is a reserved character,
  // which is why the Exec value expected below is quoted.
  auto app = initXdgAutostartAppBelow(SystemRoot{root.Path()})("/opt/Tellora Tray", "bin/tray");
  EXPECT_FALSE(app->IsEnabled());
  ASSERT_TRUE(app->Enable());
  EXPECT_TRUE(app->IsEnabled());
  Result<test_support::KeyValues> keys = test_support::readDesktopEntryGroup(root.Read(kEntry));
  ASSERT_TRUE(keys) << keys.error().Text();
  // Comparing the whole map makes an unexpected extra key fail as well as a missing one.
  EXPECT_EQ(*keys, (test_support::KeyValues{{"Type", "Application"},
                                            {"Name", "Tellora Tray"},
                                            {"Exec", "\"/opt/Tellora Tray/bin/tray\""},
                                            {"Terminal", "false"},
                                            {"X-GNOME-Autostart-enabled", "true"},
                                            {"NoDisplay", "true"}}));
  // A single name also shows that the temporary file behind the atomic write is gone.
  EXPECT_EQ(FolderListing(root.Path() / kFolder), std::vector<std::string>{"TelloraTray.desktop"});
}

// Every user's session reads the entry, so the file-creation mask must not narrow it.
TEST(XdgAutostartTest, ModesIgnoreTheMask) {
  // With mask 077, mkdir alone would turn 0755 into 0700; the chmod after it restores the rest.
  // Mask 0 covers the opposite slip, a file left more open than 0644.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    // A new root for each mask, because MakeFolders leaves a folder that already exists as it is,
    // mode included.
    ScratchFolder root;
    // The mask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test.
    mode_t previous = ::umask(mask);
    Status enabled = initXdgAutostartAppBelow(SystemRoot{root.Path()})("/opt/t", "tray")->Enable();
    ::umask(previous);
    ASSERT_TRUE(enabled) << enabled.error().Text();
    // The parent is checked too: MakeFolders creates it in a recursive call, which must set the
    // mode there as well.
    EXPECT_EQ(ModeOf(root.Path() / "etc/xdg"), 0755u) << "mask " << mask;
    EXPECT_EQ(ModeOf(root.Path() / kFolder), 0755u) << "mask " << mask;
    EXPECT_EQ(ModeOf(root.Path() / kEntry), 0644u) << "mask " << mask;
  }
}

TEST(XdgAutostartTest, EnableReplacesTheFileAndDisableDeletesIt) {
  ScratchFolder root;
  // Far longer than a real entry, so writing over it without truncating would leave a tail of x's.
  // The narrow 0600 set next shows that the old file's mode is not carried over.
  root.Write(kEntry, std::string(10000, 'x'));
  ::chmod((root.Path() / kEntry).c_str(), 0600);
  auto app = initXdgAutostartAppBelow(SystemRoot{root.Path()})("/opt/t", "tray");
  ASSERT_TRUE(app->Enable());
  EXPECT_EQ(root.Read(kEntry), *autostartDesktopEntry("/opt/t/tray"));
  EXPECT_EQ(ModeOf(root.Path() / kEntry), 0644u);
  ASSERT_TRUE(app->Disable());
  EXPECT_FALSE(app->IsEnabled());
  EXPECT_TRUE(std::filesystem::exists(root.Path() / kFolder));  // shared with other programs
  // Disabling twice is an error, not a silent success: unlink finds nothing and its failure is
  // passed on.
  Status again = app->Disable();
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().Text().starts_with("remove ")) << again.error().Text();
}

// The entry is written as root: a link planted at its name is replaced, not written through.
TEST(XdgAutostartTest, EnableReplacesAPlantedLinkInsteadOfFollowingIt) {
  ScratchFolder root;
  root.Write("victim", "precious");
  // This file is here only so that the autostart folder exists before the link is made in it.
  root.Write(std::string(kFolder) + "/.keep", "");
  ASSERT_EQ(::symlink((root.Path() / "victim").c_str(), (root.Path() / kEntry).c_str()), 0);
  ASSERT_TRUE(initXdgAutostartAppBelow(SystemRoot{root.Path()})("/opt/t", "tray")->Enable());
  EXPECT_EQ(root.Read("victim"), "precious");
  // is_symlink looks at the name itself; reading the entry alone could not tell a new file from a
  // link whose target was overwritten.
  EXPECT_FALSE(std::filesystem::is_symlink(root.Path() / kEntry));
  EXPECT_EQ(root.Read(kEntry), *autostartDesktopEntry("/opt/t/tray"));
}

// A failed Enable leaves no partial entry and no temporary file behind.
TEST(XdgAutostartTest, EnableFailuresAreErrors) {
  // The start of the error text tells which step of Enable gave up, so a case can't pass by
  // failing somewhere else.
  struct Case {
    std::string name;
    std::function<void(ScratchFolder&)> prepare;
    std::string dstPath, errorStart;
  };
  // In the first case the recursion stops at etc/xdg, which exists, and mkdir of autostart below a
  // plain file fails. In the second the new entry is fully written, but a file can't be renamed
  // over a folder. In the third the '=' is rejected before any folder is made.
  const std::vector<Case> cases{
      {"folder is a file", [](ScratchFolder& r) { r.Write("etc/xdg", "not a folder"); }, "/opt/t",
       "mkdir "},
      {"entry is a folder", [](ScratchFolder& r) { r.Write(std::string(kEntry) + "/x", ""); },
       "/opt/t", "rename "},
      {"program not nameable", [](ScratchFolder&) {}, "/opt/a=b", "the program path /opt/a=b/tray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder root;
    c.prepare(root);
    auto before = std::filesystem::exists(root.Path() / kFolder)
                      ? FolderListing(root.Path() / kFolder)
                      : std::vector<std::string>{};
    Status enabled = initXdgAutostartAppBelow(SystemRoot{root.Path()})(c.dstPath, "tray")->Enable();
    ASSERT_FALSE(enabled);
    EXPECT_TRUE(enabled.error().Text().starts_with(c.errorStart)) << enabled.error().Text();
    auto after = std::filesystem::exists(root.Path() / kFolder)
                     ? FolderListing(root.Path() / kFolder)
                     : std::vector<std::string>{};
    EXPECT_EQ(after, before);
  }
}

// A folder the process may not write to. Run as an ordinary user (root would write
// anyway), in a forked child so the test binary keeps its own privileges.
TEST(XdgAutostartDeathTest, ReadOnlyFolderIsAnError) {
  ScratchFolder root;
  // Creates the folder and gives it a neighbour that must survive the failed Enable.
  root.Write(std::string(kFolder) + "/other.desktop", "[Desktop Entry]\n");
  // The parents must be searchable for the unprivileged child, or the error would come from the
  // way to the folder instead of the folder. The empty name stands for the scratch root itself.
  for (const char* folder : {"", "etc", "etc/xdg"}) ::chmod((root.Path() / folder).c_str(), 0755);
  ::chmod((root.Path() / kFolder).c_str(), 0555);
  AutostartInit init = initXdgAutostartAppBelow(SystemRoot{root.Path()});
  // The child's exit code tells the outcomes apart: 2 when privileges could not be dropped, 1 when
  // Enable wrongly succeeded, 0 when it failed as it should. The group is changed first, since
  // after setuid the process may no longer do so.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        Status enabled = init("/opt/t", "tray")->Enable();
        if (enabled) ::_exit(1);
        std::fprintf(stderr, "%s\n", enabled.error().Text().c_str());
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "^open .*: Permission denied");
  EXPECT_EQ(FolderListing(root.Path() / kFolder), std::vector<std::string>{"other.desktop"});
  ::chmod((root.Path() / kFolder).c_str(), 0755);  // so the scratch folder can be removed
}

TEST(XdgAutostartTest, AutorunRulesLeaveAnExistingEntryAndLogFailures) {
  ScratchFolder root;
  root.Write(kEntry, "old");
  config::Config cfg;
  cfg.TelloraTray.AddToAutorun = true;
  cfg.TelloraTray.ConfigSource = "src";
  TestLog log;
  AutostartInit init = initXdgAutostartAppBelow(SystemRoot{root.Path()});
  addToAutorunWithFunc(cfg, "/opt/new", "tray", *log.log, init);
  EXPECT_EQ(root.Read(kEntry), "old");
  removeFromAutorunWithFunc(cfg, "/opt/new", "tray", *log.log, init);
  EXPECT_FALSE(std::filesystem::exists(root.Path() / kEntry));

  // The entry was just removed, so this call does reach Enable, whose error must end up in the
  // log.
  addToAutorunWithFunc(cfg, "/opt/a=b", "tray", *log.log, init);
  EXPECT_FALSE(std::filesystem::exists(root.Path() / kEntry));
  EXPECT_NE(log.writer->All().find("addToAutorun the program path /opt/a=b/tray"),
            std::string::npos)
      << log.writer->All();
}

}  // namespace
}  // namespace tellora::plugin::deploy
