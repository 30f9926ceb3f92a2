/*
 * Loads an icon file and hands back PNG bytes whatever its format. The leading bytes choose the
 * path: a PNG is validated and returned untouched, other data is decoded as ICO and re-encoded. A
 * step that fails logs its error under the given transaction and passes it to the caller.
 */
#include <array>

#include "common/system/file_read.h"
#include "tray/ui/ui.h"

namespace tellora::tray::ui {

namespace {

constexpr std::array<unsigned char, 8> kPngHeader{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Asks for more than the 8 header bytes, so a bare header goes to the ICO path; the size test also
// keeps std::equal inside `data`. The cast lets bytes above 0x7F match where char is signed.
bool IsPng(const std::string& data) {
  return data.size() > kPngHeader.size() &&
         std::equal(kPngHeader.begin(), kPngHeader.end(), data.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

}  // namespace

Result<std::string> loadIcon(const std::string& fileName, window::ImageCodec& codec, log::Log& log,
                             const std::string& txn) {
  Result<std::string> data = sys::ReadWholeFile(fileName);
  if (!data) {
    log.Error(txn, "LoadIcon", "read icon file failed with err : %+v", data.error());
    return data;
  }
  if (IsPng(*data)) {
    log.Info(txn, "decode png icon");
    if (Status valid = codec.ValidatePng(*data); !valid) {
      log.Error(txn, "LoadIcon", "decode png icon failed with err : %+v", valid.error());
      return Fail(valid.error());
    }
    return data;
  }
  log.Info(txn, "decode ico icon");
  Result<window::NativeHandle> image = codec.DecodeIco(*data);
  if (!image) {
    log.Error(txn, "LoadIcon", "decode ico icon failed with err : %+v", image.error());
    return Fail(image.error());
  }
  Result<std::string> png = codec.EncodePng(*image);
  if (!png) {
    log.Error(txn, "LoadIcon", "encode ico icon into png failed with err : %+v", png.error());
  }
  return png;
}

}  // namespace tellora::tray::ui
