// Images for the headless layer, without an image library: nothing is drawn there, so a PNG
// is checked for its structure (signature, chunk checksums, header, data, end) rather than
// decoded, and an ICO file converts only when its first image is stored as PNG, as modern
// icon files store them. Keeps the headless tray free of the window system's libraries.
// Thread-safety: keeps no state; any thread may use it.
#pragma once

#include <memory>
#include <string_view>

#include "common/error/error.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::headless {

// A structurally sound PNG stream: the signature, chunks with correct CRC-32 checksums,
// IHDR first with a size and a valid depth and colour type, at least one IDAT, IEND last.
Status CheckPngStructure(std::string_view png);

std::unique_ptr<window::ImageCodec> StructuralImageCodec();

}  // namespace tellora::tray::headless
