// A window layer without windows: it records and logs what it would show. The tray
// runs with it where there is no display, and tests and the load generator drive the
// core through it, playing the user by calling the WindowEvents it was given.
//
// Thread-safety: every operation may be called from any thread; run blocks its
// caller until quit. There is no main thread to hop to, so operations take effect
// at once on the caller's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/log/log.h"
#include "tray/window/window_layer.h"

namespace tellora::tray::headless {

class HeadlessWindowLayer final : public window::WindowLayer {
 public:
  // `log` may be null: then nothing is logged, only recorded.
  explicit HeadlessWindowLayer(log::LogPtr log);
  // Logs into whatever log::Get() gives at each call, so the program's own logger,
  // created after the layer, receives the lines.
  static std::unique_ptr<HeadlessWindowLayer> LoggingToProgramLog();

  // What was shown, one line per call in call order ("run", then "launched" once the
  // ready callback has returned, ...), e.g.
  // `showMessageWindow title="New Message" text="Hi" id="7" reply=false options=[]`.
  std::vector<std::string> Calls() const;
  // The lines starting with `prefix`.
  std::vector<std::string> CallsStarting(std::string_view prefix) const;
  // Waits until `count` lines start with `prefix`; false when `timeout` passes first.
  bool WaitForCalls(std::string_view prefix, std::size_t count, std::chrono::milliseconds timeout);
  // The callbacks given to run; null before run.
  window::WindowEvents* Events() const;
  // Whether quit was called.
  bool Quitting() const;

  Status run(const window::RunSettings& settings) override;
  void quit() override;
  void setHiddenMode(bool hidden) override;
  void setIcon(std::string imageBytes, bool isTemplate) override;
  void setTooltip(std::string text) override;
  void setHeldCount(int count) override;
  void setTitle(std::string text) override;
  void remove_all_items() override;
  void add_separator(window::NativeHandle menu) override;
  void addMenuItem(window::NativeHandle menu, std::string title, std::int32_t id) override;
  window::NativeHandle addMenu(window::NativeHandle menu, std::string title) override;
  void clearMessageTable() override;
  void addHeader(std::string text, bool showSeparator) override;
  void addMessage(window::HistoryMessage message) override;
  void noMessages(window::NativeHandle icon) override;
  void showMessageWindow(window::PopupMessage message) override;
  void showNotificationWindow(window::PopupMessage message) override;
  void createTicket() override;
  void showTextWindow(std::string caption, std::string title, std::string text) override;
  void initListWindow() override;
  void showListWindow(window::ListWindowContent content) override;
  void postNotification(std::string title, std::string subtitle, std::string message) override;
  void setClipboardText(std::string text) override;
  window::NativeHandle createFont(int size, std::string family, bool bold) override;
  Result<window::NativeHandle> createFontFromData(std::string fontBytes, int size) override;
  Result<window::NativeHandle> buildImage(std::string imageBytes) override;

 private:
  void Record(std::string line);
  std::string MenuName(const window::NativeHandle& menu) const;

  std::function<log::LogPtr()> log_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;          // guarded by mu_
  window::WindowEvents* events_ = nullptr;  // guarded by mu_
  bool quitting_ = false;                   // guarded by mu_
  int nextMenu_ = 1;                        // guarded by mu_
};

}  // namespace tellora::tray::headless
