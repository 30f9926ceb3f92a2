// How much larger than usual the desktop wants text: the screen's logical dots per inch over
// the 96 that our pixel sizes were chosen for. GNOME's text scaling and Xfce's DPI setting
// reach X11 programs as the Xft.dpi resource, which Qt reports as the logical DPI
// (QT_FONT_DPI overrides it).
//
// Qt 6 normally turns a DPI above 96 into the device pixel ratio instead: every window then
// grows as a whole, the logical DPI reads 96 again and the text scale is 1, so nothing is
// scaled twice. The text scale is above 1 where Qt leaves the pixel ratio alone
// (QT_ENABLE_HIGHDPI_SCALING=0) or keeps part of the factor in the DPI (rounding policies).
//
// Thread-safety: TextScaleForDpi and ScaledPixelSize are pure; DesktopTextScale reads the
// application's screens, so call it on the main thread.
#pragma once

namespace tellora::tray::qt {

inline constexpr double kBaseDpi = 96;
inline constexpr double kMinTextScale = 1.0;
inline constexpr double kMaxTextScale = 3.0;

// logicalDpi / 96 within [1, 3]; 1 for a DPI the platform does not know (0, negative, NaN).
double TextScaleForDpi(double logicalDpi);
// The text scale of the primary screen's logical DPI; 1 without a screen.
double DesktopTextScale();
// `pixels` at `scale`, rounded to whole pixels and at least 1.
int ScaledPixelSize(int pixels, double scale);

}  // namespace tellora::tray::qt
