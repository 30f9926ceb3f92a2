// Test support: WindowEvents that record what the layer reported, and a way to run
// a layer with a test body inside its event loop.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tray/qt/qt_window_layer.h"

namespace tellora::tray::qt::testing {

struct RecordingEvents final : window::WindowEvents {
  int ready = 0;
  int clicks = 0;
  int copies = 0;
  std::vector<std::int32_t> menuIds;
  std::vector<std::optional<std::string>> reads;
  std::vector<std::pair<std::string, std::string>> replies;
  std::vector<std::pair<std::string, std::string>> warningReplies;
  // Tickets in the order subject, e-mail, description, name, country code, phone.
  std::vector<std::array<std::string, 6>> tickets;
  int ticketCode = 0;  // what ticket_check answers
  std::function<void()> onReady;
  std::function<void()> onCopy;  // what the core's bridge does with "Copy"

  void mainwindow_ready() override {
    ++ready;
    if (onReady) onReady();
  }
  void show_window_notification() override { ++clicks; }
  void menu_item_selected(std::int32_t id) override { menuIds.push_back(id); }
  void messagebox_menu_item_selected(std::optional<std::string> id) override {
    reads.push_back(std::move(id));
  }
  void messagebox_reply_item_selected(std::string id, std::string reply) override {
    replies.emplace_back(std::move(id), std::move(reply));
  }
  void warningbox_reply_item_selected(std::string id, std::string reply) override {
    warningReplies.emplace_back(std::move(id), std::move(reply));
  }
  void create_ticket_item_selected(std::string title, std::string email, std::string description,
                                   std::string name, std::string phoneCode,
                                   std::string phone) override {
    tickets.push_back({std::move(title), std::move(email), std::move(description), std::move(name),
                       std::move(phoneCode), std::move(phone)});
  }
  int ticket_check(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, const std::string&) override {
    return ticketCode;
  }
  void copy_list_view_data() override {
    ++copies;
    if (onCopy) onCopy();
  }
};

inline window::RunSettings Settings(RecordingEvents& events) {
  window::RunSettings settings;
  settings.width = 450;
  settings.height = 570;
  settings.titleColor = 0x999999;
  settings.events = &events;
  return settings;
}

// Runs `layer` until `body` (run on the main thread once launched) has finished.
inline void RunWith(QtWindowLayer& layer, RecordingEvents& events, std::function<void()> body) {
  events.onReady = [&layer, body = std::move(body)] {
    body();
    layer.quit();
  };
  ASSERT_TRUE(layer.run(Settings(events)).has_value());
}

inline char** TestArgs() {
  static char name[] = "tellora_tray_qt_test";
  static char* argv[] = {name, nullptr};
  return argv;
}

}  // namespace tellora::tray::qt::testing
