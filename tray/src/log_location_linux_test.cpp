#include <gtest/gtest.h>

#include "tray/src/log_location.h"

namespace tellora::tray::app {
namespace {

TEST(LogLocationTest, TheLogLivesInTheUsersStateFolder) {
  struct Case {
    std::string home, stateHome, want;
  } cases[] = {
      {"/home/ann", "", "/home/ann/.local/state/tellora/platform_tellora_tray.log"},
      {"/home/ann/", "", "/home/ann/.local/state/tellora/platform_tellora_tray.log"},
      {"/home/ann", "/home/ann/state", "/home/ann/state/tellora/platform_tellora_tray.log"},
      {"/home/ann", "/var/ann/", "/var/ann/tellora/platform_tellora_tray.log"},
      {"/home/ann", "state", "/home/ann/.local/state/tellora/platform_tellora_tray.log"},
      {"/", "", "/.local/state/tellora/platform_tellora_tray.log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrayLogFile(c.home, c.stateHome), c.want) << c.home << " " << c.stateHome;
  }
}

}  // namespace
}  // namespace tellora::tray::app
