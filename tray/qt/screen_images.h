// Pictures on screens of any pixel density. A picture made for a dense screen records it: the
// tray's own pictures are drawn at twice their size in layout and say 144 dots per inch, as
// pictures for such screens do. Taken at that density, they keep their size in layout and are
// drawn with all their pixels where the screen has them (at a scale factor of 2, say), and
// scaled down where it has not.
// Thread-safety: pure functions over images; ScaledForScreen reads the application's screens,
// so call it on the main thread.
#pragma once

#include <QImage>
#include <QSize>

namespace tellora::tray::qt {

// Records in `image` that it was made for `density` times 72 dots per inch (what PNG files
// keep), the mark DensityOf reads.
void MarkDensity(QImage& image, int density);

// 2 or 3 for a picture that records that multiple of 72 dots per inch, else 1.
int DensityOf(const QImage& image);

// `image` scaled to `logical` layout pixels with as many image pixels as the screens' density
// gives that size, and that device pixel ratio; a null image stays null.
QImage ScaledForScreen(const QImage& image, QSize logical);

}  // namespace tellora::tray::qt
