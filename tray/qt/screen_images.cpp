#include "tray/qt/screen_images.h"

#include <QGuiApplication>
#include <cmath>

namespace tellora::tray::qt {

namespace {

// 72 dots per inch in dots per metre: what a picture that records no density is taken to have.
constexpr double kBaseDotsPerMeter = 72 / 0.0254;

}  // namespace

void MarkDensity(QImage& image, int density) {
  const int dotsPerMeter = static_cast<int>(std::lround(kBaseDotsPerMeter * density));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
}

int DensityOf(const QImage& image) {
  const double ratio = image.dotsPerMeterX() / kBaseDotsPerMeter;
  for (int density : {2, 3}) {
    // PNG keeps whole dots per metre: 144 dots per inch read back as 5669, not 5669.29.
    if (std::abs(ratio - density) < 0.02 * density) return density;
  }
  return 1;
}

QImage ScaledForScreen(const QImage& image, QSize logical) {
  if (image.isNull()) return image;
  const qreal density = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
  QImage scaled = image.scaled(logical * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(density);
  return scaled;
}

}  // namespace tellora::tray::qt
