// tellora-tray: the per-user menu-bar program. Takes no options; one further argument
// is a text to show as a notification at start.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tray/headless/headless_layer.h"
#include "tray/qt/image_codec.h"
#include "tray/qt/qt_window_layer.h"
#include "tray/src/tray_app.h"

namespace {

// Without any of these there is no desktop to show windows on (a service session,
// a test machine): the tray then runs with the window layer that only logs.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tellora::tray;
  std::unique_ptr<window::WindowLayer> layer;
  if (HasDisplay()) {
    layer = std::make_unique<qt::QtWindowLayer>(argc, argv);
  } else {
    layer = headless::HeadlessWindowLayer::LoggingToProgramLog();
  }
  std::unique_ptr<window::ImageCodec> codec = qt::QtImageCodec();
  app::TrayOptions options;
  options.args = std::vector<std::string>(argv, argv + argc);
  options.layer = layer.get();
  options.codec = codec.get();
  options.endProcessOnQuit = true;
  return app::RunTray(options);
}
