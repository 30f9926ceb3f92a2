/*
 * Turns a resource file name into a bitmap by lookup, whole-file read and native build; the first
 * step that fails ends the call with its error.
 */
#include "tray/resources/image_loader.h"

#include "common/system/file_read.h"
#include "tray/resources/resource_folders.h"

namespace tellora::tray::resources {

Result<Bitmap> LoadBitmap(window::WindowLayer& layer, std::string_view fileName) {
  auto path = FindResourceFile(fileName);
  // A missing logo.png gives "file not found logo.png".
  if (!path) return Fail(path.error().Text() + " " + std::string(fileName));
  auto bytes = sys::ReadWholeFile(*path);
  if (!bytes) return Fail(bytes.error());
  // The native side cannot take an empty buffer.
  if (bytes->empty()) return Fail("empty file " + *path);
  auto image = layer.buildImage(std::move(*bytes));
  if (!image) return Fail(image.error());
  return Bitmap{.Image = std::move(*image)};
}

}  // namespace tellora::tray::resources
