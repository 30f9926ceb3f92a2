// Fonts and images as the core hands them to the windows.
// Thread-safety: made during start-up, then only read.
#pragma once

#include "tray/window/window_layer.h"

namespace tellora::tray {

struct Font {
  window::NativeHandle PFont{};  // null when neither shipped nor installed
  bool Underlined = false;       // carried as requested; no view reads it
};

struct Bitmap {
  window::NativeHandle Image{};
};

// The ten fonts of the message, history and ticket views, in their order.
struct MessageFontsDict {
  Font MessageTitleFont{};
  Font MessageTextFont{};
  Font MessageLinkFont{};
  Font HistoryHeaderFont{};
  Font HistoryTextFont{};
  Font HistoryLinkFont{};
  Font ReplyTextFont{};
  Font TicketHeaderFont{};
  Font TicketTitleFont{};
  Font TicketTextFont{};
};

}  // namespace tellora::tray
