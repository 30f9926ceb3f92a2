// Test support: the tray's fonts made as the tray makes them, from the Roboto files the
// bundle ships (registered with CreateFontFromData at the sizes and weights of
// tray/src/fonts.cpp), and the pop-up, history and header styles built from them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <string>

#include "tray/qt/fonts_images.h"
#include "tray/qt/history/history_types.h"
#include "tray/qt/popup/popup_style.h"

namespace tellora::tray::qt::testing {

// Where the bundle takes its Roboto files from (TELLORA_ROBOTO_DIR).
inline constexpr char kRobotoDir[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";

// Roboto `weight` ("Regular", "Medium") at `size` pixels, at the usual text size.
inline QFont Roboto(const char* weight, int size) {
  QFile file(QString::fromUtf8(kRobotoDir) + QStringLiteral("Roboto-%1.ttf").arg(weight));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "fonts-roboto-unhinted is needed";
  const QByteArray bytes = file.readAll();
  Result<window::NativeHandle> font = CreateFontFromData(
      std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), size, 1.0);
  EXPECT_TRUE(font.has_value()) << weight;
  return font ? FontOr(*font, QFont()) : QFont();
}

inline PopupStyle TrayPopupStyle() {
  return PopupStyle{.width = 450,
                    .titleFont = Roboto("Medium", 18),
                    .titleColor = QColor(153, 153, 153),
                    .textFont = Roboto("Regular", 14),
                    .linkFont = Roboto("Regular", 14),
                    .replyFont = Roboto("Regular", 14)};
}

inline HistoryStyle TrayHistoryStyle() {
  return HistoryStyle{Roboto("Regular", 18), Roboto("Regular", 12), Roboto("Regular", 14),
                      QColor(153, 153, 153)};
}

inline QFont TrayHeaderFont() { return Roboto("Medium", 21); }

inline QImage Square(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  return image;
}

}  // namespace tellora::tray::qt::testing
