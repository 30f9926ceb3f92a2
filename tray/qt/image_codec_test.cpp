/*
 * Tests the codec with files that Qt itself encodes from one solid-coloured 16 by 16 image, so no
 * sample files are needed: cut-off PNGs must be refused, and an icon must keep its size and colour
 * through DecodeIco and EncodePng.
 */
#include "tray/qt/image_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace tellora::tray::qt {
namespace {

std::string Encoded(const char* format) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(QColor(2, 108, 207));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&out, format)) << format;
  // The length is passed along because encoded images contain zero bytes, at which a plain C
  // string would end.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(QtImageCodec, ValidatesPngFully) {
  auto codec = QtImageCodec();
  std::string png = Encoded("PNG");
  EXPECT_TRUE(codec->ValidatePng(png).has_value());
  // The signature alone, or a cut-off file, is not an image.
  EXPECT_FALSE(codec->ValidatePng(png.substr(0, 8)).has_value());
  EXPECT_FALSE(codec->ValidatePng(png.substr(0, png.size() / 2)).has_value());
}

TEST(QtImageCodec, ConvertsIconFilesToPng) {
  auto codec = QtImageCodec();
  Result<window::NativeHandle> image = codec->DecodeIco(Encoded("ICO"));
  // Stops the test on an error, since `*image` below needs a value.
  ASSERT_TRUE(image.has_value()) << image.error().Text();
  Result<std::string> png = codec->EncodePng(*image);
  ASSERT_TRUE(png.has_value());
  EXPECT_TRUE(png->starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_TRUE(codec->ValidatePng(*png).has_value());
  QImage back = QImage::fromData(QByteArray(png->data(), static_cast<qsizetype>(png->size())));
  EXPECT_EQ(back.size(), QSize(16, 16));
  // One pixel is enough: the fill is uniform and PNG is lossless.
  EXPECT_EQ(back.pixelColor(3, 3), QColor(2, 108, 207));

  EXPECT_FALSE(codec->DecodeIco("not an icon").has_value());
  EXPECT_FALSE(codec->EncodePng(nullptr).has_value());
}

}  // namespace
}  // namespace tellora::tray::qt
