// The tray program's entry: sets up logging, reads the configuration, prepares fonts
// and queues, wires the components, hands the calling thread to the window layer's
// event loop, and once the application has launched checks for a second copy, builds
// the menu and starts polling the plugin.
//
// Thread-safety: RunTray runs on the process's main thread and owns every task it
// starts; it returns after they have ended.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "tray/network/poll_client.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::app {

struct TrayOptions {
  std::vector<std::string> args;  // argument zero, then at most one notification text
  window::WindowLayer* layer = nullptr;
  window::ImageCodec* codec = nullptr;
  std::string logFilePath;  // empty: the user's own (CurrentTrayLogFile in tray_log.h)
  std::string homeFolder;   // the per-user resources and log live here; empty: the user's
  network::PollSettings poll;
  std::chrono::milliseconds processEventDelay = std::chrono::seconds(1);
  std::chrono::milliseconds secondCopyWait = std::chrono::seconds(3);
  std::chrono::milliseconds forceUpdateDelay = std::chrono::seconds(1);
  // Once the window layer has quit, end the process at once with status 0 instead of
  // waiting for the tasks: a program started from the menu may still run, and the
  // menu task waits for it.
  bool endProcessOnQuit = false;
  // Follow whether the desktop lets pop-ups interrupt the user (locked screen, full-screen
  // window, ...): only a tray that shows windows has pop-ups to hold back.
  bool watchDesktop = false;
};

// Runs the tray to its end; the process's exit status.
int RunTray(const TrayOptions& options);

}  // namespace tellora::tray::app
