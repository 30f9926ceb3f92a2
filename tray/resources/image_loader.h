// Images for the tray windows, made by the window layer from resource files found with
// FindResourceFile. Stateless apart from the resource folders; safe from any thread.
#pragma once

#include <string_view>

#include "common/error/error.h"
#include "tray/common/fonts.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::resources {

// The image in resource file `fileName`. Errors: the lookup error's text, a blank and the
// file name; the read error as it is; "empty file <path>"; or the layer's error.
Result<Bitmap> LoadBitmap(window::WindowLayer& layer, std::string_view fileName);

}  // namespace tellora::tray::resources
