/*
 * Turns a logical DPI into a bounded text scale and applies a scale to pixel sizes.
 */
#include "tray/qt/text_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tellora::tray::qt {

double TextScaleForDpi(double logicalDpi) {
  // NaN needs its own test: it compares false with everything, so clamp would pass it on.
  if (std::isnan(logicalDpi) || logicalDpi <= 0) return kMinTextScale;
  return std::clamp(logicalDpi / kBaseDpi, kMinTextScale, kMaxTextScale);
}

double DesktopTextScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? TextScaleForDpi(screen->logicalDotsPerInch()) : kMinTextScale;
}

int ScaledPixelSize(int pixels, double scale) {
  return std::max(1, static_cast<int>(std::lround(pixels * scale)));
}

}  // namespace tellora::tray::qt
