// The Qt module's entries (tray/modules/qt_module.h): the only symbols it exports.
#include <type_traits>

#include "tray/modules/qt_module.h"
#include "tray/qt/image_codec.h"
#include "tray/qt/qt_window_layer.h"

using tellora::tray::window::ImageCodec;
using tellora::tray::window::WindowLayer;

extern "C" __attribute__((visibility("default"))) WindowLayer* tellora_tray_qt_layer(int* argc,
                                                                                     char** argv) {
  return new tellora::tray::qt::QtWindowLayer(*argc, argv);
}

extern "C" __attribute__((visibility("default"))) ImageCodec* tellora_tray_qt_codec() {
  return tellora::tray::qt::QtImageCodec().release();
}

// The loader calls the entries through these types.
static_assert(
    std::is_same_v<decltype(&tellora_tray_qt_layer), tellora::tray::modules::QtLayerEntry>);
static_assert(
    std::is_same_v<decltype(&tellora_tray_qt_codec), tellora::tray::modules::QtCodecEntry>);
