/*
 * Keeps one window object alive across closings: a close request, from the frame or from Escape,
 * ends in closeEvent, which hides the window and then tells the owner. Each showing passes through
 * showEvent, which prepares the focus anew.
 */
#include "tray/qt/hiding_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/reading_order.h"

namespace tellora::tray::qt {

namespace {

Qt::WindowFlags FlagsOf(WindowKind kind) {
  const Qt::WindowFlags common = Qt::Tool | Qt::WindowStaysOnTopHint;
  if (kind == WindowKind::kPanel) return common | Qt::FramelessWindowHint;
  // CustomizeWindowHint drops the default frame controls, leaving just the title and close button
  // named here.
  return common | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

HidingWindow::HidingWindow(WindowKind kind) : QWidget(nullptr, FlagsOf(kind)) {
  // A window, not the anonymous pane a plain widget is, so that its title is announced.
  SetAccessibleRole(*this,
                    kind == WindowKind::kDialogue ? QAccessible::Dialog : QAccessible::Window);
}

void HidingWindow::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void HidingWindow::ShowInFrontWithoutFocus() {
  show();
  raise();
}

bool HidingWindow::focusNextPrevChild(bool next) {
  // Qt's own tab order takes over when the reading order finds no control to move to.
  return FocusNextInReadingOrder(*this, next) || QWidget::focusNextPrevChild(next);
}

void HidingWindow::showEvent(QShowEvent* event) {
  PrepareFirstFocus(*this);
  QWidget::showEvent(event);
}

void HidingWindow::closeEvent(QCloseEvent* event) {
  // An ignored event makes Qt leave the window as it is, so it is hidden by hand, before the
  // callback runs.
  event->ignore();
  hide();
  if (onClose_) onClose_();
}

void HidingWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so the callback runs for Escape too.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tellora::tray::qt
