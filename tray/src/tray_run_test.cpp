// The tray core against the real plugin: the agent simulator starts the plugin and
// sends a message; the tray, running with the headless window layer in this process,
// polls the plugin over UDP, shows the message once, lists it in the history, and the
// user's reply reaches the agent as a "MessageRC" batch.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "tray/src/tray_run_support.h"

extern char** environ;

namespace tellora::tray::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kBin = TELLORA_BIN_DIR;

// The agent simulator running a script in the background.
class Simulator {
 public:
  Simulator(const fs::path& folder, const std::vector<std::string>& commands) : folder_(folder) {
    std::string line = "cd '" + folder.string() + "' && '" + (kBin / "tellora-agent-sim").string() +
                       "' --work-dir work";
    for (const std::string& command : commands) line += " '" + command + "'";
    line += " > sim.txt 2>&1";
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
  }
  ~Simulator() {
    if (pid_ > 0) Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return testing::ReadText((folder_ / "sim.txt").string()); }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

TEST(TrayRun, MessageFromTheAgentIsShownListedAndAnswered) {
  testing::ScratchFolder folder;
  const fs::path program = LayOutApplication(folder, R"({"IconTooltip": "Tellora", "QAMode": true,
                   "Menu": [{"Title": "Quit", "Action": "Quit"}]})");

  Simulator simulator(
      folder.Path(),
      {"send-message --id m1 --icon message --title Hi --text Hello --requires-reply",
       "wait-requests 1 --within 60", "shutdown", "wait-exit"});

  RunningTray tray(folder, program);
  headless::HeadlessWindowLayer& layer = tray.layer;

  ASSERT_TRUE(layer.WaitForCalls("showMessageWindow id=\"m1\"", 1, 60s))
      << testing::ReadText(folder.File("tray.log"));
  ASSERT_TRUE(layer.WaitForCalls("addMessage id=\"m1\"", 1, 10s));
  EXPECT_TRUE(layer.CallsStarting("showMessageWindow")
                  .front()
                  .starts_with("showMessageWindow id=\"m1\" title=\"Hi\" text=\"Hello\" "
                               "image=image(11 bytes) reply=true"));

  layer.Events()->messagebox_reply_item_selected("m1", "On my way");
  EXPECT_EQ(simulator.Wait(), 0);
  const std::string agent = simulator.Output();
  EXPECT_NE(agent.find("\"Name\":\"MessageRC\""), std::string::npos) << agent;
  EXPECT_NE(agent.find("\"RC\":\"On my way\""), std::string::npos) << agent;
  EXPECT_NE(agent.find("\"MessageId\":\"m1\""), std::string::npos) << agent;

  // Shown once as new, although every poll since has listed it.
  EXPECT_EQ(layer.CallsStarting("showMessageWindow").size(), 1u);
}

}  // namespace
}  // namespace tellora::tray::app
