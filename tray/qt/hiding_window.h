// A top-level window that hides instead of closing, and the window kinds of the tray.
//
// Tool windows keep the tray's windows out of the task bar; "stays on top" stands
// in for the status-window and panel levels the windows float at.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QWidget>
#include <functional>

namespace tellora::tray::qt {

enum class WindowKind {
  kPanel,     // no frame; placed by the tray (history, message pop-up)
  kDialogue,  // a frame with a title and a close button; movable (ticket, text)
};

class HidingWindow : public QWidget {
 public:
  explicit HidingWindow(WindowKind kind);

  // Runs after the window has been hidden by a close request (not by hide()).
  void OnCloseRequest(std::function<void()> onClose) { onClose_ = std::move(onClose); }
  // Shows the window at its position, in front, with the keyboard focus.
  void ShowInFront();
  // Shows the window at its position, in front, leaving the keyboard focus where it is: the
  // window needs WA_ShowWithoutActivating set before it is first shown.
  void ShowInFrontWithoutFocus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Escape closes, as in dialogues
  // Tab and Shift+Tab go through the controls in reading order (access/reading_order.h).
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::function<void()> onClose_;
};

}  // namespace tellora::tray::qt
