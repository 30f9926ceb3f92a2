// Text colours when the desktop asks for high contrast.
//
// The tray's own colours (a light grey title, the green "Reply Sent", the red errors) are
// its look, and some of them are too pale for people who need strong contrast. When the
// desktop asks for high contrast, every text colour is darkened, keeping its hue, until it
// reaches 7:1 against white (WCAG's enhanced level); otherwise colours are left as given.
//
// Thread-safety: SetHighContrast once at start, before windows exist; then read-only.
#pragma once

#include <QColor>

namespace tellora::tray::qt {

void SetHighContrast(bool on);
bool HighContrast();

// The WCAG contrast ratio of two opaque colours, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// `color` for text on white: as given, or in high contrast darkened to at least 7:1.
QColor ForText(const QColor& color);

}  // namespace tellora::tray::qt
