#include "tray/qt/text_scale.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <limits>

namespace tellora::tray::qt {
namespace {

TEST(TextScaleForDpi, IsTheDpiOver96WithinOneToThree) {
  struct Case {
    double dpi;
    double scale;
  };
  const Case cases[] = {
      {96, 1.0},   {120, 1.25},
      {144, 1.5},  {192, 2.0},
      {288, 3.0},  {72, 1.0},  // smaller text than designed is never asked for
      {95.9, 1.0}, {0, 1.0},   // the platform knows no DPI
      {-96, 1.0},  {std::numeric_limits<double>::quiet_NaN(), 1.0},
      {300, 3.0},  // absurd values stop at three times
      {9600, 3.0}, {std::numeric_limits<double>::infinity(), 3.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextScaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(ScaledPixelSize, RoundsToWholePixelsAndKeepsOne) {
  struct Case {
    int pixels;
    double scale;
    int scaled;
  };
  const Case cases[] = {
      {14, 1.0, 14},  {14, 1.5, 21}, {18, 1.5, 27}, {21, 1.5, 32},  // 31.5 rounds up
      {12, 1.25, 15}, {14, 2.0, 28}, {14, 3.0, 42}, {1, 0.1, 1},    // never below one pixel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledPixelSize(c.pixels, c.scale), c.scaled) << c.pixels << " at " << c.scale;
  }
}

struct ProbeResult {
  double scale = 0;
  int pixels = 0;
};

// Runs the probe program with `settings` added to a clean DPI environment.
ProbeResult RunProbe(const QStringList& settings) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR",
                           "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const QString& setting : settings) {
    environment.insert(setting.section(QLatin1Char('='), 0, 0),
                       setting.section(QLatin1Char('='), 1));
  }
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(TELLORA_TEXT_SCALE_PROBE), {});
  if (!probe.waitForFinished(30000) || probe.exitCode() != 0) return {};
  ProbeResult result;
  const QString line = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
  for (const QString& field : line.split(QLatin1Char(' '))) {
    if (field.startsWith(QStringLiteral("scale="))) result.scale = field.mid(6).toDouble();
    if (field.startsWith(QStringLiteral("pixels="))) result.pixels = field.mid(7).toInt();
  }
  return result;
}

// The desktop's DPI reaches the fonts only where Qt leaves it in the logical DPI; where Qt
// turns it into the pixel ratio (its default) the whole window grows and the fonts must not
// grow a second time.
TEST(DesktopTextScale, FollowsTheDpiQtLeavesToTheFonts) {
  struct Case {
    QStringList settings;
    double scale;
    int pixels;  // of a 14-pixel font
  };
  const Case cases[] = {
      {{}, 1.0, 14},
      {{"QT_FONT_DPI=144", "QT_ENABLE_HIGHDPI_SCALING=0"}, 1.5, 21},
      {{"QT_FONT_DPI=192", "QT_ENABLE_HIGHDPI_SCALING=0"}, 2.0, 28},
      {{"QT_FONT_DPI=72", "QT_ENABLE_HIGHDPI_SCALING=0"}, 1.0, 14},
      {{"QT_FONT_DPI=144"}, 1.0, 14},  // Qt scales the window by 1.5 instead
  };
  for (const Case& c : cases) {
    const ProbeResult result = RunProbe(c.settings);
    EXPECT_DOUBLE_EQ(result.scale, c.scale) << c.settings.join(' ').toStdString();
    EXPECT_EQ(result.pixels, c.pixels) << c.settings.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace tellora::tray::qt
