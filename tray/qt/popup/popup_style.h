// What the pop-up's content views are given once at start: the window width and the fonts
// and colours of their labels, and the calls that hand the user's answers to the core.
//
// Thread-safety: plain values; the callbacks run on the main thread.
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>
#include <string>

namespace tellora::tray::qt {

struct PopupStyle {
  int width = 0;  // the pop-up's width in pixels; 0 or less leaves the width free
  QFont titleFont;
  QColor titleColor;
  QFont textFont;
  QFont linkFont;
  QFont replyFont;
  // How much larger than usual the desktop wants text (the fonts above are already that much
  // larger); 1 at the usual size.
  double textScale = 1;
};

// Identifiers and texts are UTF-8. A missing callback is skipped.
struct PopupCallbacks {
  std::function<void(std::string id)> read;  // the message pop-up was closed with its cross
  std::function<void(std::string id, std::string text)> reply;         // message pop-up reply
  std::function<void(std::string id, std::string text)> warningReply;  // warning option chosen
  // The view's height may have changed (text expanded, reply area shown or removed); the
  // hosting window re-fits itself to fittingSize().
  std::function<void()> relayout;
};

// The colour of the "more" and "Reply" links.
inline const QColor kPopupLinkColor = QColor::fromRgbF(0.0078f, 0.4235f, 0.8117f);

// A colour given as an integer: red, green and blue in its three low bytes, red highest.
inline QColor colorFromInteger(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

}  // namespace tellora::tray::qt
