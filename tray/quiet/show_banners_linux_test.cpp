// GNOME's show-banners through GSettings' in-memory store, which the test changes in-process.
// Every test of this program runs with that store and a schema compiled here, so no test reads
// the machine's own settings.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/testing/testing.h"
#include "tray/quiet/interruption_state.h"
#include "tray/quiet/test_support_linux.h"

namespace tellora::tray::quiet {
namespace {

using testing::AnswerWatch;
using testing::ScopedVariable;

constexpr std::string_view kSchemaXml = R"(<schemalist>
  <schema id="org.gnome.desktop.notifications" path="/org/gnome/desktop/notifications/">
    <key name="show-banners" type="b"><default>true</default></key>
  </schema>
</schemalist>
)";

// GIO reads both variables once per process, on first use: set before any test.
class SettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_.Write("notifications.gschema.xml", kSchemaXml);
    const std::string compile = "glib-compile-schemas " + folder_.Path().string();
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    ::setenv("GSETTINGS_SCHEMA_DIR", folder_.Path().c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
  }

 private:
  tellora::testing::ScratchFolder folder_;
};

[[maybe_unused]] ::testing::Environment* const kSettings =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

// Sets show-banners as GNOME's settings panel would, from the test's thread.
class ShowBanners {
 public:
  ShowBanners() : settings_(g_settings_new("org.gnome.desktop.notifications")) {}
  ~ShowBanners() {
    g_settings_reset(settings_, "show-banners");
    g_object_unref(settings_);
  }
  void Set(bool shown) { g_settings_set_boolean(settings_, "show-banners", shown); }

 private:
  GSettings* settings_;
};

TEST(ShowBannersTest, BannersOffHoldsAndTheWatcherFollowsTheSetting) {
  testing::NoBuses noBuses;
  ScopedVariable display("DISPLAY", nullptr);
  ShowBanners banners;
  banners.Set(false);
  tellora::testing::TestLog log;
  auto state = testing::WatchDesktopInto(log.log);
  AnswerWatch answers(*state);
  ASSERT_TRUE(answers.WaitFor("do not disturb"));

  const int calls = answers.Calls();
  banners.Set(true);
  ASSERT_TRUE(answers.WaitFor(std::nullopt));
  EXPECT_GT(answers.Calls(), calls);
  banners.Set(false);
  ASSERT_TRUE(answers.WaitFor("do not disturb"));
  EXPECT_EQ(log.writer->Count("GNOME show-banners"), 0) << log.writer->All();
}

}  // namespace
}  // namespace tellora::tray::quiet
