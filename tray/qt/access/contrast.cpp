/*
 * Measures the contrast between two colours from their luminance and, while a process-wide flag is
 * on, darkens text colours until they stand out on white. ForText reads the flag first, so with it
 * off a colour comes back untouched, its alpha included.
 */
#include "tray/qt/access/contrast.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tellora::tray::qt {
namespace {

constexpr double kEnhancedContrast = 7.0;
std::atomic<bool> highContrast{false};

double Channel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
  return 0.2126 * Channel(color.redF()) + 0.7152 * Channel(color.greenF()) +
         0.0722 * Channel(color.blueF());
}

}  // namespace

void SetHighContrast(bool on) { highContrast = on; }
bool HighContrast() { return highContrast; }

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ForText(const QColor& color) {
  if (!highContrast) return color;
  const QColor white(Qt::white);
  QColor darker = color;
  // Each step scales the original `color`, so rounding does not build up. The grey 0x99 (0.6 a
  // channel, 2.85:1) still fails at scale 0.60 and stops at 0.55, about 7.6:1.
  darker.setAlpha(255);  // a translucent text reads paler still
  // Scaling the channels towards black keeps the hue; 5 % steps land close above 7:1.
  for (double scale = 1.0; scale > 0 && ContrastRatio(darker, white) < kEnhancedContrast;
       scale -= 0.05) {
    darker.setRgbF(static_cast<float>(color.redF() * scale),
                   static_cast<float>(color.greenF() * scale),
                   static_cast<float>(color.blueF() * scale));
  }
  return ContrastRatio(darker, white) < kEnhancedContrast ? QColor(Qt::black) : darker;
}

}  // namespace tellora::tray::qt
