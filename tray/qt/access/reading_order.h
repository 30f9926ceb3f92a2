// Tab in reading order. Qt moves the focus along the order widgets were created in, which
// in our windows is not the order they are seen in (a close cross made after the text it
// sits above, reply controls made long after the rows below them). These give the focus by
// where the controls are: line by line from the top, then along the line in the window's
// writing direction, where controls whose vertical middles fall within one another's
// height share a line.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QWidget>
#include <vector>

namespace tellora::tray::qt {

// The controls of `window` that Tab reaches (visible, enabled, taking Tab focus), in
// reading order.
std::vector<QWidget*> ControlsInReadingOrder(const QWidget& window);

// Gives the focus to the control after (or, with `next` false, before) the focused one,
// round the end, and scrolls it into view with the label it is the buddy of; true when one
// took it. For a window's focusNextPrevChild.
bool FocusNextInReadingOrder(const QWidget& window, bool next);

// Makes the first control the one that takes the focus when the window is activated,
// unless a visible control holds that place already. Does not activate the window.
void PrepareFirstFocus(const QWidget& window);

}  // namespace tellora::tray::qt
