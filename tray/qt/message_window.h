// The message pop-up at the top right of the screen.
//
// MINIMAL STAND-IN: icon, title, the whole text and, for messages that ask for a
// reply, one plain button per option. The message and notification views (collapsed
// first line with "more", the "Reply" link and reply controls, the option-button
// look and row wrapping, the time of day) replace the content built here.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "tray/qt/hiding_window.h"

namespace tellora::tray::qt {

struct MessageWindowStyle {
  int width = 0;
  QFont titleFont;
  QFont textFont;
  QColor titleColor;
};

// What the user did in the pop-up.
struct MessageWindowEvents {
  std::function<void(std::optional<std::string> id)> read;       // closed (cross or close command)
  std::function<void(std::string id, std::string reply)> reply;  // message option
  std::function<void(std::string id, std::string reply)> warningReply;  // warning option
};

struct PopupContent {
  QImage icon;
  QString title;
  QString text;
  bool requireReply = false;
  std::string messageID;
  QStringList options;
};

class MessageWindow : public HidingWindow {
 public:
  MessageWindow(MessageWindowStyle style, MessageWindowEvents events);

  // A message: a close cross that reports the read; options send replies and the
  // pop-up stays. Returns once the window is shown.
  void ShowMessage(const PopupContent& content);
  // A warning: no close cross; choosing an option sends it and closes the pop-up.
  void ShowNotification(const PopupContent& content);

  QWidget* Content() const { return content_; }

 private:
  enum class Kind { kMessage, kWarning };
  void Show(const PopupContent& content, Kind kind);
  QWidget* BuildContent(const PopupContent& content, Kind kind);
  QLayout* BuildOptions(const PopupContent& content, Kind kind, QWidget* parent);

  MessageWindowStyle style_;
  MessageWindowEvents events_;
  QWidget* content_ = nullptr;
};

}  // namespace tellora::tray::qt
