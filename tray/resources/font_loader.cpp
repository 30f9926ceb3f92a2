/*
 * Makes fonts through the window layer, preferring a shipped TrueType file. FontFromTTF turns
 * family and weight into a file name, finds and reads that file and hands its bytes to the layer,
 * stopping at the first step that fails. CreateFontWithWeight tries this first and on any error
 * asks the layer for the installed family.
 */
#include "tray/resources/font_loader.h"

#include "common/system/file_read.h"
#include "tray/resources/resource_folders.h"

namespace tellora::tray::resources {

namespace {

std::string_view WeightSuffix(int weight) {
  switch (weight) {
    case 100:
    case 200:
      return "-Thin";
    case 300:
      return "-Light";
    case 500:
      return "-Medium";
    case 600:
    case 700:
      return "-Bold";
    case 800:
    case 900:
      return "-Black";
    // Weights are matched exactly, so 450 lands here just as 400 does.
    default:
      return "-Regular";
  }
}

}  // namespace

std::string FontFileName(std::string_view family, int weight) {
  return std::string(family) + std::string(WeightSuffix(weight)) + ".ttf";
}

Result<Font> FontFromTTF(window::WindowLayer& layer, int size, std::string_view family, int weight,
                         bool underline) {
  const std::string fileName = FontFileName(family, weight);
  auto path = FindResourceFile(fileName);
  if (!path) return Fail(path.error().Text() + " " + fileName);
  auto bytes = sys::ReadWholeFile(*path);
  if (!bytes) return Fail(bytes.error().Text() + " " + *path);
  // The native side cannot take an empty buffer.
  if (bytes->empty()) return Fail("empty file " + *path);
  // The bytes are moved into the call, so they must not be used after it.
  auto font = layer.createFontFromData(std::move(*bytes), size);
  if (!font) return Fail(font.error());
  return Font{.PFont = std::move(*font), .Underlined = underline};
}

Font CreateFontWithWeight(window::WindowLayer& layer, int size, std::string_view family, int weight,
                          bool underline) {
  auto shipped = FontFromTTF(layer, size, family, weight, underline);
  if (shipped) return std::move(*shipped);
  // The shipped file's error is dropped here. Of the weight only a bold flag is left: 500 asks for
  // the normal face, 600 for the bold one.
  return Font{.PFont = layer.createFont(size, std::string(family), weight > 500),
              .Underlined = underline};
}

}  // namespace tellora::tray::resources
