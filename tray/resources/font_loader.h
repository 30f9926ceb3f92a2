// Fonts for the tray windows: from the TrueType files shipped as resources (found with
// FindResourceFile), else from the fonts installed on the system.
// Stateless apart from the resource folders; safe from any thread the window layer
// allows (its font functions may be called from any thread).
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "tray/common/fonts.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::resources {

// The shipped file for `family` at `weight`: family + suffix + ".ttf", where the suffix
// is "-Thin" (100, 200), "-Light" (300), "-Medium" (500), "-Bold" (600, 700),
// "-Black" (800, 900) or "-Regular" (any other weight).
std::string FontFileName(std::string_view family, int weight);

// The font made from the shipped file at `size` points. Errors: the lookup error's text,
// a blank and the file name; the read error's text, a blank and the full path (an empty
// file too); or the layer's error.
Result<Font> FontFromTTF(window::WindowLayer& layer, int size, std::string_view family, int weight,
                         bool underline);

// FontFromTTF, else the installed family (bold above weight 500). Never fails: a family
// neither shipped nor installed gives a Font with a null PFont.
Font CreateFontWithWeight(window::WindowLayer& layer, int size, std::string_view family, int weight,
                          bool underline);

}  // namespace tellora::tray::resources
