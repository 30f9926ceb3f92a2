/*
 * Implements the image codec interface with Qt's readers and writers. PNG bytes are checked by
 * decoding them completely, an icon file becomes a QImage behind a shared handle, and such a
 * handle can be encoded as PNG. Failures are returned as error results.
 */
#include "tray/qt/image_codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace tellora::tray::qt {

namespace {

// fromRawData does not copy, so `bytes` must stay alive and unchanged until read() is done.
Result<QImage> Decode(const std::string& bytes, const char* format) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  QImage image = reader.read();
  if (image.isNull()) return Fail("image: " + reader.errorString().toStdString());
  return image;
}

class Codec final : public window::ImageCodec {
 public:
  Status ValidatePng(const std::string& png) override {
    Result<QImage> image = Decode(png, "png");
    if (!image) return Fail(image.error());
    return {};
  }

  // The reader takes the first image of the icon file: the one its directory lists
  // first.
  Result<window::NativeHandle> DecodeIco(const std::string& ico) override {
    Result<QImage> image = Decode(ico, "ico");
    if (!image) return Fail(image.error());
    return window::NativeHandle(std::make_shared<QImage>(std::move(*image)));
  }

  // The cast is unchecked: the handle must hold a QImage, as those from DecodeIco do. An empty
  // handle returns an error.
  Result<std::string> EncodePng(const window::NativeHandle& image) override {
    if (!image) return Fail("image: nothing to encode");
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!static_cast<const QImage*>(image.get())->save(&out, "PNG")) {
      return Fail("image: cannot encode png");
    }
    // The size is passed explicitly because PNG data contains zero bytes.
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
  }
};

}  // namespace

std::unique_ptr<window::ImageCodec> QtImageCodec() { return std::make_unique<Codec>(); }

}  // namespace tellora::tray::qt
