// PNG checks and ICO conversion with Qt's image readers. Works without an
// application object, so the headless tray uses it too.
// Thread-safety: keeps no state; any thread may use it.
#pragma once

#include <memory>

#include "tray/window/window_layer.h"

namespace tellora::tray::qt {

std::unique_ptr<window::ImageCodec> QtImageCodec();

}  // namespace tellora::tray::qt
