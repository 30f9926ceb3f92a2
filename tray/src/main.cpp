// tellora-tray: the per-user menu-bar program. Takes no options; one further argument
// is a text to show as a notification at start.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tray/headless/headless_layer.h"
#include "tray/headless/png_check.h"
#include "tray/modules/qt_module.h"
#include "tray/src/tray_app.h"

namespace {

using namespace tellora::tray;

// Without any of these there is no desktop to show windows on (a service session,
// a test machine): the tray then runs with the window layer that only logs.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

struct Layers {
  std::unique_ptr<window::WindowLayer> layer;
  std::unique_ptr<window::ImageCodec> codec;
  bool showsWindows = false;
};

// Qt is loaded only with a display, so that a headless tray never maps it. Should the module
// be missing or broken, the tray still runs, headless, and says why.
Layers ChooseLayers(int& argc, char** argv) {
  if (HasDisplay()) {
    auto layer = modules::LoadQtWindowLayer(argc, argv);
    auto codec = modules::LoadQtImageCodec();
    if (layer && codec) return {std::move(*layer), std::move(*codec), true};
    std::cerr << "tellora-tray: no window layer, running headless: "
              << (layer ? codec.error() : layer.error()).Text() << "\n";
  }
  return {headless::HeadlessWindowLayer::LoggingToProgramLog(), headless::StructuralImageCodec()};
}

}  // namespace

int main(int argc, char** argv) {
  Layers layers = ChooseLayers(argc, argv);
  app::TrayOptions options;
  options.args = std::vector<std::string>(argv, argv + argc);
  options.layer = layers.layer.get();
  options.codec = layers.codec.get();
  options.watchDesktop = layers.showsWindows;
  options.endProcessOnQuit = true;
  return app::RunTray(options);
}
