/*
 * Walks a PNG chunk by chunk and reads ICO directories with plain byte arithmetic, using zlib only
 * for the checksum. CheckPngStructure drives the walk and hands the first chunk's data to
 * CheckHeader; the codec uses the same walk to validate a PNG and to check the one inside an icon.
 * An image handle here is a shared string of PNG bytes, so EncodePng hands back exactly what
 * DecodeIco stored. The byte readers check no bounds themselves: their callers establish the range
 * first.
 */
#include "tray/headless/png_check.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace tellora::tray::headless {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t kIcoHeaderBytes = 6;
constexpr std::size_t kIcoEntryBytes = 16;

// Needs at + 4 <= bytes.size(). The cast to unsigned char matters where char is signed: a byte
// such as 0x89 would otherwise be sign-extended and overwrite the higher bits.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Goes from the last byte to the first, so the hex bytes 16 00 00 00 give 22. With a size above 4
// the high bytes would be shifted out.
std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
  }
  return value;
}

Error NotPng(const std::string& why) { return Error("image: not a PNG image: " + why); }

// The bit depths PNG allows for each colour type.
bool ValidDepth(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

Status CheckHeader(std::string_view data) {
  if (data.size() != 13) return Fail(NotPng("IHDR is not 13 bytes"));
  const std::uint32_t width = BigEndian32(data, 0);
  const std::uint32_t height = BigEndian32(data, 4);
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) {
    return Fail(NotPng("bad size"));
  }
  const auto depth = static_cast<unsigned char>(data[8]);
  const auto colourType = static_cast<unsigned char>(data[9]);
  if (!ValidDepth(colourType, depth)) return Fail(NotPng("bad depth or colour type"));
  if (data[10] != 0 || data[11] != 0 || (data[12] != 0 && data[12] != 1)) {
    return Fail(NotPng("unknown compression, filter or interlace method"));
  }
  return {};
}

class Codec final : public window::ImageCodec {
 public:
  Status ValidatePng(const std::string& png) override { return CheckPngStructure(png); }

  // Like the Qt layer, takes the first image the icon's directory lists.
  Result<window::NativeHandle> DecodeIco(const std::string& ico) override {
    // The length test comes first, so that the reads here and those of the entry's size and
    // offset, which end at byte 22, stay inside the file.
    if (ico.size() < kIcoHeaderBytes + kIcoEntryBytes || LittleEndian(ico, 0, 2) != 0 ||
        LittleEndian(ico, 2, 2) != 1 || LittleEndian(ico, 4, 2) == 0) {
      return Fail("image: not an ICO file");
    }
    const std::uint32_t size = LittleEndian(ico, kIcoHeaderBytes + 8, 4);
    const std::uint32_t offset = LittleEndian(ico, kIcoHeaderBytes + 12, 4);
    // Testing the offset first keeps the subtraction from wrapping, and no 32-bit sum of the two
    // is needed. In a 100-byte file with offset 22, a size of 78 fits and 79 is refused.
    if (offset > ico.size() || size > ico.size() - offset) {
      return Fail("image: ICO image outside the file");
    }
    const std::string_view image = std::string_view(ico).substr(offset, size);
    if (!image.starts_with(kPngSignature)) {
      return Fail("image: the ICO image is a bitmap; without a display only PNG icons convert");
    }
    if (Status valid = CheckPngStructure(image); !valid) return Fail(valid.error());
    // The handle gets its own copy, because image is only a view into the caller's string.
    return window::NativeHandle(std::make_shared<std::string>(image));
  }

  // The cast trusts the handle to hold a string, as those from DecodeIco do; another kind of image
  // would be misread.
  Result<std::string> EncodePng(const window::NativeHandle& image) override {
    if (!image) return Fail("image: nothing to encode");
    return *static_cast<const std::string*>(image.get());
  }
};

}  // namespace

Status CheckPngStructure(std::string_view png) {
  if (!png.starts_with(kPngSignature)) return Fail(NotPng("no signature"));
  std::size_t at = kPngSignature.size();
  bool sawData = false;
  for (bool first = true;; first = false) {
    // A chunk takes at least 12 bytes: length, type and checksum at 4 each. The two length tests
    // keep at within png.size(), so the subtraction cannot wrap.
    if (png.size() - at < 12) return Fail(NotPng("cut short"));
    const std::uint32_t length = BigEndian32(png, at);
    if (length > png.size() - at - 12) return Fail(NotPng("cut short"));
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view data = png.substr(at + 8, length);
    const auto* typed = reinterpret_cast<const Bytef*>(type.data());
    // The checksum covers the type and the data but not the length field, hence 4 + length bytes
    // starting at the type.
    if (crc32(0, typed, 4 + length) != BigEndian32(png, at + 8 + length)) {
      return Fail(NotPng("checksum mismatch in " + std::string(type)));
    }
    at += 12 + length;
    // One comparison catches both a first chunk that is not IHDR and a further IHDR later on.
    if (first != (type == "IHDR")) return Fail(NotPng("IHDR is not the first chunk"));
    if (first) {
      if (Status header = CheckHeader(data); !header) return header;
    } else if (type == "IDAT") {
      sawData = true;
    } else if (type == "IEND") {
      if (!sawData) return Fail(NotPng("no image data"));
      return {};
    }
  }
}

std::unique_ptr<window::ImageCodec> StructuralImageCodec() { return std::make_unique<Codec>(); }

}  // namespace tellora::tray::headless
