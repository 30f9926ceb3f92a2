// The message record the agent sends with a send-message request, decoded with
// tellora::json::Decode: keys match without regard to letter case, other keys are ignored,
// times are RFC 3339 strings (see date_time.h) and a malformed one is a decoding error.
// Thread-safety: a plain value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/format/format.h"
#include "common/json/decode.h"
#include "model/tellora/date_time.h"

namespace tellora::model {

struct BaseUIMessage {
  std::string Title;                      // "title"
  std::string Icon;                       // "icon"; "_DELETE_" asks to delete MessageID
  std::string Message;                    // "message"
  std::string MessageID;                  // "messageID"
  std::optional<DateTime> StartDate;      // "startDate"; absent or null: visible at once
  DateTime ExpirationDate;                // "expirationDate"; absent: the zero date
  bool RequiresReply = false;             // "requiresReply"
  std::vector<std::string> ReplyOptions;  // "replyOptions"

  bool operator==(const BaseUIMessage&) const = default;
};

void DecodeFields(json::Decoder& d, BaseUIMessage& message);

// "%+v" prints {Title:... Icon:... ... StartDate:<nil> ExpirationDate:0001-01-01 00:00:00 ...}.
void FormatRecord(fmt::RecordWriter& w, const BaseUIMessage& message);

}  // namespace tellora::model
