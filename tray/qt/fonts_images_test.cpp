#include "tray/qt/fonts_images.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include "tray/qt/layer_test_support.h"
#include "tray/qt/screen_images.h"

namespace tellora::tray::qt {
namespace {

constexpr char kRobotoMedium[] =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf";

std::string ReadFile(const char* path) {
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A red PNG of `width` x `height` pixels that records `dotsPerMeter` (0: Qt's default).
std::string Png(int width, int height, int dotsPerMeter = 0) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::red);
  if (dotsPerMeter > 0) {
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
  }
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

const QFont& FontIn(const window::NativeHandle& handle) {
  return *static_cast<const QFont*>(handle.get());
}

TEST(CreateFont, InstalledFamilyAtAPixelSize) {
  for (bool bold : {false, true}) {
    window::NativeHandle handle = CreateFont(14, "DejaVu Sans", bold);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FontIn(handle).family(), "DejaVu Sans");
    EXPECT_EQ(FontIn(handle).pixelSize(), 14);
    EXPECT_EQ(FontIn(handle).bold(), bold);
    EXPECT_EQ(QFontInfo(FontIn(handle)).family(), "DejaVu Sans");
  }
}

TEST(CreateFont, FamilyNotInstalledGivesNone) {
  EXPECT_EQ(CreateFont(14, "No Such Family Anywhere", false), nullptr);
  QtWindowLayer layer(1, testing::TestArgs());
  EXPECT_EQ(layer.createFont(14, "No Such Family Anywhere", true), nullptr);
}

TEST(CreateFontFromData, GivesTheFileFamilyWeightAndTheRequestedSize) {
  const std::string bytes = ReadFile(kRobotoMedium);
  ASSERT_FALSE(bytes.empty()) << "fonts-roboto-unhinted is needed";
  // Registering the same file again is fine and gives the same font.
  for (int round = 0; round < 2; ++round) {
    Result<window::NativeHandle> handle = CreateFontFromData(bytes, 18);
    ASSERT_TRUE(handle.has_value()) << handle.error().Text();
    const QFont& font = FontIn(*handle);
    EXPECT_EQ(font.family(), "Roboto");
    EXPECT_EQ(font.weight(), QFont::Medium);
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_EQ(font.style(), QFont::StyleNormal);
    const QFontInfo resolved(font);
    EXPECT_EQ(resolved.family(), "Roboto");
    EXPECT_EQ(resolved.weight(), QFont::Medium);
    EXPECT_EQ(resolved.pixelSize(), 18);
  }
}

// Every font is made at the size asked for times the text scale, however it is made.
TEST(CreateFont, GrowsWithTheTextScale) {
  const std::string bytes = ReadFile(kRobotoMedium);
  ASSERT_FALSE(bytes.empty()) << "fonts-roboto-unhinted is needed";
  struct Case {
    int size;
    double scale;
    int pixels;
  };
  const Case cases[] = {{14, 1.0, 14}, {14, 1.5, 21}, {18, 1.5, 27}, {21, 2.0, 42}};
  for (const Case& c : cases) {
    window::NativeHandle installed = CreateFont(c.size, "DejaVu Sans", true, c.scale);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(FontIn(installed).pixelSize(), c.pixels) << c.size << " at " << c.scale;
    EXPECT_EQ(QFontInfo(FontIn(installed)).pixelSize(), c.pixels) << c.size << " at " << c.scale;

    Result<window::NativeHandle> shipped = CreateFontFromData(bytes, c.size, c.scale);
    ASSERT_TRUE(shipped.has_value()) << shipped.error().Text();
    EXPECT_EQ(FontIn(*shipped).pixelSize(), c.pixels) << c.size << " at " << c.scale;
    EXPECT_EQ(FontIn(*shipped).weight(), QFont::Medium);

    QFont fallback("DejaVu Sans");
    SetTextPixelSize(fallback, c.size, c.scale);
    EXPECT_EQ(fallback.pixelSize(), c.pixels) << c.size << " at " << c.scale;
  }
}

TEST(CreateFontFromData, DataThatIsNoFontFails) {
  EXPECT_FALSE(CreateFontFromData("not a font at all", 14).has_value());
  EXPECT_FALSE(CreateFontFromData(Png(4, 4), 14).has_value());
}

TEST(BuildImage, DecodesImagesAndRefusesGarbage) {
  Result<window::NativeHandle> image = BuildImage(Png(16, 8));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(ImageOf(*image).size(), QSize(16, 8));
  EXPECT_FALSE(BuildImage("garbage, not an image").has_value());
  const std::string png = Png(16, 8);
  EXPECT_FALSE(BuildImage(png.substr(0, png.size() / 2)).has_value());
}

// A picture that says it was made for a screen two or three times as dense takes that pixel
// ratio, so it keeps its size in layout; others (Qt writes 96 dots per inch by default, other
// programs 72, or odd values) stay at one pixel per layout pixel.
TEST(BuildImage, TakesTheDensityThePictureWasMadeFor) {
  struct Case {
    int dotsPerMeter;
    qreal ratio;
  };
  const Case cases[] = {{0, 1},    {2835, 1}, {3780, 1}, {5669, 2},
                        {5670, 2}, {8504, 3}, {7000, 1}, {11339, 1}};
  for (const Case& c : cases) {
    Result<window::NativeHandle> image = BuildImage(Png(64, 64, c.dotsPerMeter));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(ImageOf(*image).devicePixelRatio(), c.ratio) << c.dotsPerMeter;
    EXPECT_EQ(ImageOf(*image).deviceIndependentSize(), QSizeF(64, 64) / c.ratio) << c.dotsPerMeter;
  }
}

// Scaled to a size in layout with the screens' density: twice the pixels at a ratio of 2.
TEST(ScaledForScreen, GivesTheScreensPixelsForALayoutSize) {
  const QImage picture(100, 50, QImage::Format_ARGB32);
  const qreal density = qApp->devicePixelRatio();
  const QImage scaled = ScaledForScreen(picture, QSize(28, 14));
  EXPECT_EQ(scaled.size(), QSize(28, 14) * density);
  EXPECT_EQ(scaled.deviceIndependentSize(), QSizeF(28, 14));
  EXPECT_TRUE(ScaledForScreen(QImage(), QSize(28, 14)).isNull());
}

TEST(NativeHandles, NoneFallsBack) {
  QFont fallback("DejaVu Sans");
  EXPECT_EQ(FontOr(nullptr, fallback), fallback);
  EXPECT_TRUE(ImageOf(nullptr).isNull());
}

}  // namespace
}  // namespace tellora::tray::qt
