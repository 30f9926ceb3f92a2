// The fonts of the tray's message, history and ticket views.
#pragma once

#include <functional>
#include <string>

#include "common/error/error.h"
#include "tray/common/fonts.h"

namespace tellora::tray::app {

// Makes one font: size, family, weight, underline (CreateFontWithWeight).
using FontMaker =
    std::function<Font(int size, const std::string& family, int weight, bool underline)>;

// The ten Roboto fonts in their order. Making a font never fails (a font without a
// native object leaves the views to their default font), so neither does this today.
Status prepareFonts(const FontMaker& make, MessageFontsDict& fonts);

}  // namespace tellora::tray::app
