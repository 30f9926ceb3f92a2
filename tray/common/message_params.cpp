#include "tray/common/message_params.h"

namespace tellora::tray {

void FormatRecord(fmt::RecordWriter& w, const MessageParams& params) {
  w.Field("Action", static_cast<int>(params.Action));
  w.Field("MessageID", params.MessageID);
  w.Field("ReplyText", params.ReplyText);
  w.Field("Title", params.Title);
  w.Field("Description", params.Description);
}

}  // namespace tellora::tray
