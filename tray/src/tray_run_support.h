// What the tests that run the whole tray core in their process share: an application folder
// laid out as the tray expects it, the tray running on a thread of the test, and helpers
// around the headless window layer. The tray keeps process-wide state (its logger, its
// resource paths), so each test binary runs one tray.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/testing/testing.h"
#include "tray/headless/headless_layer.h"
#include "tray/src/tray_app.h"

namespace tellora::tray::app {

// Accepts every image: the headless layer never draws them.
class AnyImage : public window::ImageCodec {
 public:
  Status ValidatePng(const std::string&) override { return {}; }
  Result<window::NativeHandle> DecodeIco(const std::string&) override {
    return window::NativeHandle(std::make_shared<int>(0));
  }
  Result<std::string> EncodePng(const window::NativeHandle&) override { return "png"; }
};

// An application folder with stand-in images and `configuration`; the tray's own path.
inline std::filesystem::path LayOutApplication(tellora::testing::ScratchFolder& folder,
                                               const std::string& configuration) {
  for (const char* image : {"task.png", "task_failed.png", "message.png", "reply.png",
                            "Warning_Reply.png", "Warning_Icon_3x.png", "message_item.png",
                            "Warning_Icon.png", "No_Notifications.png", "default_icon.png"}) {
    folder.Write("TelloraTray.app/Contents/Resources/" + std::string(image), "image bytes");
  }
  folder.Write("TelloraTray.app/Contents/Resources/configuration.json", configuration);
  return folder.Path() / "TelloraTray.app" / "Contents" / "MacOS" / "tellora-tray";
}

// The tray core running on a thread of this test with the headless window layer and short
// pauses, on the application folder of `program`. Ends the tray on every way out of a test,
// failed checks included, before its thread is joined.
class RunningTray {
 public:
  // `adjust` changes the test's options before the tray starts.
  RunningTray(tellora::testing::ScratchFolder& folder, const std::filesystem::path& program,
              const std::function<void(TrayOptions&)>& adjust = {}) {
    using namespace std::chrono_literals;
    options_.args = {program.string()};
    options_.layer = &layer;
    options_.codec = &codec_;
    options_.logFilePath = folder.File("tray.log");
    options_.homeFolder = folder.File("home");
    options_.poll.pause = 200ms;
    options_.processEventDelay = 10ms;
    options_.secondCopyWait = 10ms;
    options_.forceUpdateDelay = 10ms;
    if (adjust) adjust(options_);
    thread_ = std::jthread([this] { EXPECT_EQ(RunTray(options_), 0); });
  }
  ~RunningTray() { layer.quit(); }
  RunningTray(const RunningTray&) = delete;
  RunningTray& operator=(const RunningTray&) = delete;

  headless::HeadlessWindowLayer layer{nullptr};

 private:
  AnyImage codec_;
  TrayOptions options_;
  std::jthread thread_;  // last: joined first, once the layer has quit
};

// The menu id the layer was given for the entry `title`.
inline std::optional<std::int32_t> MenuId(const headless::HeadlessWindowLayer& layer,
                                          const std::string& title) {
  const std::string prefix = "addMenuItem menu=status title=\"" + title + "\" id=";
  for (const std::string& call : layer.CallsStarting(prefix)) {
    return std::stoi(call.substr(prefix.size()));
  }
  return std::nullopt;
}

}  // namespace tellora::tray::app
