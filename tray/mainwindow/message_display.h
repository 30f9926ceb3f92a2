// What event processing asks of the windows: the history, the message boxes, and whether
// the status item is shown. MainWindow is the one implementation; tests record the calls.
// Thread-safety: every call may come from any task.
#pragma once

#include <string>
#include <vector>

#include "tray/mainwindow/message_list.h"

namespace tellora::tray::mainwindow {

class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;

  // Shows a message: warnings in the notification view, others in the message view.
  virtual void MessageBoxShow(const std::string& iconName, const std::string& title,
                              const std::string& text, bool requiresReply,
                              const std::string& messageid,
                              const std::vector<std::string>& replyOptions) = 0;
  // Groups and orders `list` (buildListWithGroups, local time) and shows it.
  virtual void SetMessageList(std::vector<MessageListItem> list) = 0;
  // Shows on the status item that `count` new messages are held back (0: none).
  virtual void SetHeldCount(int count) = 0;
  // Removes the status item (true) or shows it again (false).
  virtual void SetHiddenMode(bool hidden) = 0;
};

}  // namespace tellora::tray::mainwindow
