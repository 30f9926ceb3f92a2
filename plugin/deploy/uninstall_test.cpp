/*
 * Runs the uninstall against a scratch folder holding a tray bundle and a login item, with a fake
 * process table and process manager. The manager, the wrapped login item and the settle callback
 * append to one shared event list, so the tests can check the order of the steps as well as what
 * is left on disk.
 */
#include "plugin/deploy/uninstall.h"

#include <gtest/gtest.h>

#include "common/testing/testing.h"
#include "plugin/deploy/launch_test_support.h"

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;
using test_support::FakeProcessList;
using test_support::FakeProcessManager;

// The real login item below a test root, noting when it is removed.
class NotingApp : public autostartApp {
 public:
  NotingApp(std::unique_ptr<autostartApp> app, std::vector<std::string>& events)
      : app_(std::move(app)), events_(events) {}
  bool IsEnabled() override { return app_->IsEnabled(); }
  Status Enable() override { return app_->Enable(); }
  Status Disable() override {
    // Noted before the call is passed on, so the attempt is recorded even when the real removal
    // fails.
    events_.push_back("remove login item");
    return app_->Disable();
  }

 private:
  std::unique_ptr<autostartApp> app_;
  std::vector<std::string>& events_;
};

class UninstallTest : public ::testing::Test {
 protected:
  UninstallTest() {
    cfg_.TelloraTray.MacOSDstPath = (dir_.Path() / "Tray.app/Contents").string();
    cfg_.TelloraTray.ExeFileName = "TelloraTray";
    cfg_.TelloraTray.AddToAutorun = true;
    dir_.Write("Tray.app/Contents/MacOS/TelloraTray", "exe");
    dir_.Write("Tray.app/Contents/Resources/configuration.json", "{}");
    dir_.Write("root/Library/LaunchAgents/TelloraTray.plist", "item");
    // Pid 7 runs from the destination folder, 8 from elsewhere: only 7 may appear as killed.
    list_.table = {{{.Pid = 7}, cfg_.TelloraTray.MacOSDstPath + "/MacOS/TelloraTray"},
                   {{.Pid = 8}, "/usr/bin/other"}};
    manager_.events = &events_;
  }

  Status Uninstall() {
    AutostartInit init = [this](const std::string& dstPath, const std::string& exe) {
      return std::make_unique<NotingApp>(
          initAutostartAppBelow(SystemRoot{dir_.Path() / "root"})(dstPath, exe), events_);
    };
    return unInstallTelloraTray(list_, manager_, cfg_, *log_.log, init, [this] {
      // Looks at the folder at the moment of the wait: "settle" while it still exists, "deleted
      // early" once it is gone. This catches a deletion moved ahead of the wait, without a real
      // sleep.
      events_.push_back(std::filesystem::exists(cfg_.TelloraTray.MacOSDstPath) ? "settle"
                                                                               : "deleted early");
    });
  }

  ScratchFolder dir_;
  config::Config cfg_;
  FakeProcessList list_;
  FakeProcessManager manager_;
  std::vector<std::string> events_;
  TestLog log_;
};

TEST_F(UninstallTest, EndsProcessesRemovesLoginItemThenDeletesContents) {
  ASSERT_TRUE(Uninstall());
  EXPECT_EQ(events_, (std::vector<std::string>{"kill 7", "remove login item", "settle"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "Tray.app/Contents"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "Tray.app"));
  EXPECT_FALSE(
      std::filesystem::exists(dir_.Path() / "root/Library/LaunchAgents/TelloraTray.plist"));
  std::string text = log_.writer->All();
  EXPECT_LT(text.find("Started UnInstallTelloraTray"), text.find("Finished UnInstallTelloraTray"));
}

TEST_F(UninstallTest, RemovesNothingWhenTheProcessTableCannotBeRead) {
  list_.failure = Error("open /proc: no such file or directory");
  Status removed = Uninstall();
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().Text(), "open /proc: no such file or directory");
  // An empty list means that not even the wait was reached, as settle would have left an entry.
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "Tray.app/Contents/MacOS/TelloraTray"));
  EXPECT_NE(log_.writer->All().find("Finished UnInstallTelloraTray"), std::string::npos);
}

TEST_F(UninstallTest, AMissingInstallationIsNoError) {
  std::filesystem::remove_all(dir_.Path() / "Tray.app");
  std::filesystem::remove_all(dir_.Path() / "root");
  list_.table.clear();
  EXPECT_TRUE(Uninstall());
  // The folder was gone from the start, which the settle callback words as "deleted early". No
  // kill or login item removal is noted, yet the wait still runs.
  EXPECT_EQ(events_, std::vector<std::string>{"deleted early"});
}

}  // namespace
}  // namespace tellora::plugin::deploy
