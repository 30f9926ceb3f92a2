// Fonts and images for the Qt windows, and the typed views of their handles.
//
// A font handle points to a QFont whose size is set in pixels; an image handle points to a
// QImage. Sizes are asked for as at 96 dots per inch, the sizes the windows are designed
// with, and every font made here is that size times the desktop's text scale (text_scale.h).
//
// Thread-safety: call on the application's main thread (the font database is
// shared); the handles made here are only read afterwards.
#pragma once

#include <QFont>
#include <QImage>
#include <string>

#include "tray/qt/text_scale.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::qt {

// Sets `font` to `size` pixels at `textScale`: the one place a font gets its size.
void SetTextPixelSize(QFont& font, int size, double textScale = DesktopTextScale());
// The installed `family` at `size` pixels, bold or not; null when not installed.
window::NativeHandle CreateFont(int size, const std::string& family, bool bold,
                                double textScale = DesktopTextScale());
// Registers font file data for this process and returns its font at `size` pixels,
// with the family, weight and style the file declares. Registering the same data
// again is fine.
Result<window::NativeHandle> CreateFontFromData(const std::string& fontBytes, int size,
                                                double textScale = DesktopTextScale());
// Decodes image file data (any format Qt reads), with the device pixel ratio of the density
// it was made for (screen_images.h).
Result<window::NativeHandle> BuildImage(const std::string& imageBytes);

// The font behind `handle`, or `fallback` when there is none.
QFont FontOr(const window::NativeHandle& handle, const QFont& fallback);
// The image behind `handle`, or a null image.
QImage ImageOf(const window::NativeHandle& handle);

}  // namespace tellora::tray::qt
