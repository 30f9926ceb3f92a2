/*
 * Maps the message record to its two text forms: one chain of calls binds each JSON key to a field
 * for json::Decode, the other writes the fields in declaration order for printing. A new field has
 * to be added to both, since neither takes its list from the struct.
 */
#include "model/tellora/base_ui_message.h"

namespace tellora::model {

void DecodeFields(json::Decoder& d, BaseUIMessage& message) {
  d.Field("title", message.Title)
      .Field("icon", message.Icon)
      .Field("message", message.Message)
      .Field("messageID", message.MessageID)
      .Field("startDate", message.StartDate)
      .Field("expirationDate", message.ExpirationDate)
      .Field("requiresReply", message.RequiresReply)
      .Field("replyOptions", message.ReplyOptions);
}

void FormatRecord(fmt::RecordWriter& w, const BaseUIMessage& message) {
  w.Field("Title", message.Title);
  w.Field("Icon", message.Icon);
  w.Field("Message", message.Message);
  w.Field("MessageID", message.MessageID);
  w.Field("StartDate", message.StartDate);
  w.Field("ExpirationDate", message.ExpirationDate);
  w.Field("RequiresReply", message.RequiresReply);
  w.Field("ReplyOptions", message.ReplyOptions);
}

}  // namespace tellora::model
