// What the latest answer of the plugin said, kept by the poll task for the menu and the
// commands: the endpoint identity, the help-desk chat authentication value, and whether the
// help-desk chat is offered.
//
// Thread-safety: written only by the poll task, read from any thread; every read returns a
// whole value, the old one or the new one. mu_ guards the two texts; the flag is atomic.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace tellora::tray {

class ReplyValues {
 public:
  std::string EndpointID() const;
  std::string HelpDeskChatAuth() const;
  // True while the latest answer carried a help-desk chat authentication value; starts false.
  bool HelpDeskChat() const { return help_desk_chat_.load(); }

  void Store(std::string endpointID, std::string helpDeskChatAuth);
  void SetHelpDeskChat(bool available) { help_desk_chat_.store(available); }

 private:
  mutable std::mutex mu_;
  std::string endpoint_id_;          // guarded by mu_
  std::string help_desk_chat_auth_;  // guarded by mu_
  std::atomic<bool> help_desk_chat_{false};
};

}  // namespace tellora::tray
