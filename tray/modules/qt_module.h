// The Qt window layer and image codec, from the Qt module (module.h).
// Thread-safety: load on the main thread, before the layer runs.
#pragma once

#include <memory>

#include "common/error/error.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::modules {

// The module's entries, found by name. `argc` and `argv` must outlive the layer.
using QtLayerEntry = window::WindowLayer* (*)(int* argc, char** argv);
using QtCodecEntry = window::ImageCodec* (*)();
inline constexpr char kQtLayerEntry[] = "tellora_tray_qt_layer";
inline constexpr char kQtCodecEntry[] = "tellora_tray_qt_codec";

Result<std::unique_ptr<window::WindowLayer>> LoadQtWindowLayer(int& argc, char** argv);
Result<std::unique_ptr<window::ImageCodec>> LoadQtImageCodec();

}  // namespace tellora::tray::modules
