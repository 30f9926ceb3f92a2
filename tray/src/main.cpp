// tellora-tray: the per-user menu-bar program. Takes no options; one further argument
// is a text to show as a notification at start.
#include <memory>
#include <string>
#include <vector>

#include "tray/headless/headless_layer.h"
#include "tray/qt/image_codec.h"
#include "tray/src/tray_app.h"

int main(int argc, char** argv) {
  using namespace tellora::tray;
  std::unique_ptr<headless::HeadlessWindowLayer> layer =
      headless::HeadlessWindowLayer::LoggingToProgramLog();
  std::unique_ptr<window::ImageCodec> codec = qt::QtImageCodec();
  app::TrayOptions options;
  options.args = std::vector<std::string>(argv, argv + argc);
  options.layer = layer.get();
  options.codec = codec.get();
  return app::RunTray(options);
}
