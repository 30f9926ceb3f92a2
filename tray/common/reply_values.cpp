#include "tray/common/reply_values.h"

#include <utility>

namespace tellora::tray {

std::string ReplyValues::EndpointID() const {
  std::lock_guard lock(mu_);
  return endpoint_id_;
}

std::string ReplyValues::HelpDeskChatAuth() const {
  std::lock_guard lock(mu_);
  return help_desk_chat_auth_;
}

void ReplyValues::Store(std::string endpointID, std::string helpDeskChatAuth) {
  std::lock_guard lock(mu_);
  endpoint_id_ = std::move(endpointID);
  help_desk_chat_auth_ = std::move(helpDeskChatAuth);
}

}  // namespace tellora::tray
