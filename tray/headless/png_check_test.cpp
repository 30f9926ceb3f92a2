/*
 * Holds the structural check to the same verdicts as the Qt decoder and sends icons through the
 * codec. Both tests start from one small PNG and derive broken inputs by cutting it or changing a
 * byte at a known offset, while Ico wraps an image in a minimal icon file. The offsets fit this
 * image alone, so new image bytes mean new offsets.
 */
#include "tray/headless/png_check.h"

#include <gtest/gtest.h>

#include "tray/qt/image_codec.h"

namespace tellora::tray::headless {
namespace {

// A 2×1 RGBA image.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\xda\x63"
    "\xf8\xcf\xc0\x00\x42\x0d\x00\x0f\x7a\x03\x7e\x6a\x81\x31\xe1\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82",
    71);
// The signature and the chunk's length and type take 8 bytes each, so the IHDR data starts at 16.
// That chunk is 25 bytes long, which puts IDAT at 33 and its data at 41; 14 data bytes and 4 of
// checksum then lead to IEND at 59.
constexpr std::size_t kIhdrWidthAt = 16;
constexpr std::size_t kIdatDataAt = 41;
constexpr std::size_t kIendAt = 59;

std::string With(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// An icon directory with one entry whose image is `image`.
std::string Ico(const std::string& image) {
  // The explicit length keeps the zero bytes; without it the string would end at the first one.
  std::string ico("\0\0\1\0\1\0", 6);
  std::string entry(16, '\0');
  entry[0] = entry[1] = 2;
  const auto size = static_cast<std::uint32_t>(image.size());
  const std::uint32_t offset = 6 + 16;
  // Stored least significant byte first: a size of 71 becomes 47 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<char>(size >> (8 * i));
    entry[12 + i] = static_cast<char>(offset >> (8 * i));
  }
  return ico + entry + image;
}

// The structural check and the Qt layer's decoder agree on what is a PNG.
TEST(PngStructure, AgreesWithTheDecoderOnSoundAndBrokenImages) {
  auto decoder = qt::QtImageCodec();
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"sound", kPng, true},
      {"empty", "", false},
      {"no signature", kPng.substr(1), false},
      {"cut in the data", kPng.substr(0, kIdatDataAt + 3), false},
      {"no end chunk", kPng.substr(0, kIendAt), false},
      {"damaged data", With(kPng, kIdatDataAt + 4, '\x55'), false},
      {"text, not an image", "<html>Not found</html>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckPngStructure(c.bytes).has_value(), c.valid) << c.name;
    EXPECT_EQ(decoder->ValidatePng(c.bytes).has_value(), c.valid) << c.name;
  }
  // A zero width with a matching checksum passes the checksum test but not the header's.
  EXPECT_FALSE(CheckPngStructure(With(kPng, kIhdrWidthAt + 3, '\0')));
}

TEST(StructuralCodec, ConvertsIconsHoldingPngAndRefusesBitmaps) {
  auto codec = StructuralImageCodec();
  auto image = codec->DecodeIco(Ico(kPng));
  // Asserted rather than expected, since the next step dereferences the result.
  ASSERT_TRUE(image) << image.error().Text();
  auto png = codec->EncodePng(*image);
  ASSERT_TRUE(png) << png.error().Text();
  EXPECT_EQ(*png, kPng);

  std::string bitmap(40, '\0');
  bitmap[0] = 40;  // a BITMAPINFOHEADER
  for (const std::string& ico :
       {Ico(bitmap), Ico(kPng).substr(0, 30), std::string("\0\0\2\0\1\0", 6)}) {
    // The bitmap lacks the PNG signature, the cut icon claims 71 bytes at offset 22 but has only 8
    // left, and the last input is shorter than the 22 bytes of header and entry.
    EXPECT_FALSE(codec->DecodeIco(ico));
  }
}

}  // namespace
}  // namespace tellora::tray::headless
