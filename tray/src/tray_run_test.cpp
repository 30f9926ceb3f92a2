// The tray core against the real plugin: the agent simulator starts the plugin and
// sends a message; the tray, running with the headless window layer in this process,
// polls the plugin over UDP, shows the message once, lists it in the history, and the
// user's reply reaches the agent as a "MessageRC" batch.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "common/testing/testing.h"
#include "tray/headless/headless_layer.h"
#include "tray/src/tray_app.h"

extern char** environ;

namespace tellora::tray::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kBin = TELLORA_BIN_DIR;

// Accepts every image: the headless layer never draws them.
class AnyImage : public window::ImageCodec {
 public:
  Status ValidatePng(const std::string&) override { return {}; }
  Result<window::NativeHandle> DecodeIco(const std::string&) override {
    return window::NativeHandle(std::make_shared<int>(0));
  }
  Result<std::string> EncodePng(const window::NativeHandle&) override { return "png"; }
};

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
  const fs::path app = folder.Path() / "TelloraTray.app" / "Contents";
  for (const char* image : {"task.png", "task_failed.png", "message.png", "reply.png",
                            "Warning_Reply.png", "Warning_Icon_3x.png", "message_item.png",
                            "Warning_Icon.png", "No_Notifications.png", "default_icon.png"}) {
    folder.Write("TelloraTray.app/Contents/Resources/" + std::string(image), "image bytes");
  }
  folder.Write("TelloraTray.app/Contents/Resources/configuration.json",
               R"({"IconTooltip": "Tellora", "QAMode": true,
                   "Menu": [{"Title": "Quit", "Action": "Quit"}]})");

  Simulator simulator(
      folder.Path(),
      {"send-message --id m1 --icon message --title Hi --text Hello --requires-reply",
       "wait-requests 1 --within 60", "shutdown", "wait-exit"});

  headless::HeadlessWindowLayer layer(nullptr);
  AnyImage codec;
  TrayOptions options;
  options.args = {(app / "MacOS" / "tellora-tray").string()};
  options.layer = &layer;
  options.codec = &codec;
  options.logFilePath = folder.File("tray.log");
  options.homeFolder = folder.File("home");
  options.poll.pause = 200ms;
  options.processEventDelay = 10ms;
  options.secondCopyWait = 10ms;
  options.forceUpdateDelay = 10ms;
  std::jthread tray([&] { EXPECT_EQ(RunTray(options), 0); });
  // Ends the tray on every way out of the test, failed checks included, before the
  // thread above is joined.
  struct QuitAtEnd {
    headless::HeadlessWindowLayer& layer;
    ~QuitAtEnd() { layer.quit(); }
  } quitAtEnd{layer};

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
