// What the Qt window layer is made of: the application object, the main-thread hop,
// the status item and menu, and the windows, with the wiring between them.
//
// Thread-safety: main thread only, except `main` and `events`, which any thread uses.
#pragma once

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "tray/qt/history_window.h"
#include "tray/qt/listwindow/list_window.h"
#include "tray/qt/main_thread.h"
#include "tray/qt/message_window.h"
#include "tray/qt/status_item.h"
#include "tray/qt/status_menu.h"
#include "tray/qt/text_window.h"
#include "tray/qt/ticket_window.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::qt {

struct LayerParts {
  // Declared in the order they are made, so they are destroyed the other way round: every
  // other Qt object before the application object, and that before argc and argv, which it
  // keeps.
  int argc;
  char** argv;
  std::unique_ptr<QApplication> ownedApp;  // null when the application existed already
  std::unique_ptr<MainThread> main;
  std::unique_ptr<QObject> loopControl;  // receives the start and end of the event loop
  std::atomic<window::WindowEvents*> events{nullptr};
  window::RunSettings settings;
  std::unique_ptr<StatusMenu> menu;
  std::unique_ptr<StatusItem> item;
  std::unique_ptr<HistoryWindow> history;
  std::unique_ptr<MessageWindow> message;
  std::unique_ptr<TicketWindow> ticket;
  std::unique_ptr<TextWindow> text;
  std::unique_ptr<ListWindow> list;
  QString title;  // the history heading, kept for a window built later

  LayerParts(int argc, char** argv);
  ~LayerParts();

  // Builds the windows from the run settings (all hidden).
  void BuildWindows();
  void EnsureListWindow();
  // A left click on the status item: tells the core, then shows the history window
  // under the icon.
  void StatusItemClicked();
  void ShowHistoryWindow();
  // The history's placard for an empty list, in the message title and text fonts.
  void NoMessages(const QImage& image);
};

}  // namespace tellora::tray::qt
