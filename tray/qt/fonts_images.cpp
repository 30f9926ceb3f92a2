/*
 * Turns font names, font files and image files into shared QFont and QImage objects behind untyped
 * handles, and FontOr and ImageOf cast them back. The handle does not record which type it holds,
 * so a font handle must go only to FontOr and an image handle only to ImageOf. Both return copies,
 * so callers can change the result without touching the shared object.
 */
#include "tray/qt/fonts_images.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>

#include "tray/qt/screen_images.h"

namespace tellora::tray::qt {

namespace {

// Copies by length, so zero bytes inside the file data are kept.
QByteArray Bytes(const std::string& data) {
  return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

}  // namespace

void SetTextPixelSize(QFont& font, int size, double textScale) {
  font.setPixelSize(ScaledPixelSize(size, textScale));
}

window::NativeHandle CreateFont(int size, const std::string& family, bool bold, double textScale) {
  const QString name = QString::fromStdString(family);
  // Qt silently substitutes another family for an unknown name, so the name is looked up first.
  if (!QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return nullptr;
  auto font = std::make_shared<QFont>(name);
  SetTextPixelSize(*font, size, textScale);
  font->setBold(bold);
  return font;
}

Result<window::NativeHandle> CreateFontFromData(const std::string& fontBytes, int size,
                                                double textScale) {
  const QByteArray data = Bytes(fontBytes);
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) return Fail("font: the data is not a font file Qt can read");
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return Fail("font: the font file names no family");
  // The database finds a face by family and style: take the style the file itself
  // declares, so that e.g. the "Medium" file of a family gives its medium face.
  const QRawFont raw(data, size);
  const QString family = families.front();
  auto font = std::make_shared<QFont>(raw.isValid() && !raw.styleName().isEmpty()
                                          ? QFontDatabase::font(family, raw.styleName(), size)
                                          : QFont(family));
  // QFontDatabase::font takes its size in points; this replaces it with the scaled pixel size.
  SetTextPixelSize(*font, size, textScale);
  return window::NativeHandle(std::move(font));
}

Result<window::NativeHandle> BuildImage(const std::string& imageBytes) {
  auto image = std::make_shared<QImage>();
  if (!image->loadFromData(Bytes(imageBytes))) return Fail("image: cannot decode the image data");
  // A picture 64 pixels wide recorded at 5669 dots per metre gets a ratio of 2 and takes 32 layout
  // pixels.
  image->setDevicePixelRatio(DensityOf(*image));
  return window::NativeHandle(std::move(image));
}

QFont FontOr(const window::NativeHandle& handle, const QFont& fallback) {
  return handle ? *static_cast<const QFont*>(handle.get()) : fallback;
}

QImage ImageOf(const window::NativeHandle& handle) {
  return handle ? *static_cast<const QImage*>(handle.get()) : QImage();
}

}  // namespace tellora::tray::qt
