// Prints what the window layer makes of the screen it runs on: the text scale and the size of
// a 14-pixel font made by CreateFont. Qt reads the DPI settings once per process, so the
// text scale test runs this program once per setting.
#include <QGuiApplication>
#include <cstdio>

#include "tray/qt/fonts_images.h"
#include "tray/qt/text_scale.h"

int main(int argc, char** argv) {
  using namespace tellora::tray::qt;
  QGuiApplication app(argc, argv);
  const tellora::tray::window::NativeHandle font = CreateFont(14, "DejaVu Sans", false);
  std::printf("scale=%g pixels=%d\n", DesktopTextScale(),
              font ? FontOr(font, QFont()).pixelSize() : 0);
  return font ? 0 : 1;
}
