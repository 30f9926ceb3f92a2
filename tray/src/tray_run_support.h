// What the tests that run the whole tray core in their process share: an application folder
// laid out as the tray expects it, options with short pauses, and helpers around the headless
// window layer. The tray keeps process-wide state (its logger, its resource paths), so each
// test binary runs one tray.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

inline TrayOptions QuickOptions(tellora::testing::ScratchFolder& folder,
                                const std::filesystem::path& program,
                                headless::HeadlessWindowLayer& layer, window::ImageCodec& codec) {
  TrayOptions options;
  options.args = {program.string()};
  options.layer = &layer;
  options.codec = &codec;
  options.logFilePath = folder.File("tray.log");
  options.homeFolder = folder.File("home");
  using namespace std::chrono_literals;
  options.poll.pause = 200ms;
  options.processEventDelay = 10ms;
  options.secondCopyWait = 10ms;
  options.forceUpdateDelay = 10ms;
  return options;
}

// Ends the tray on every way out of a test, failed checks included, before its thread is
// joined.
struct QuitAtEnd {
  headless::HeadlessWindowLayer& layer;
  ~QuitAtEnd() { layer.quit(); }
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
