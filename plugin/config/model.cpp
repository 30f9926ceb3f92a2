/*
 * Ties the JSON keys of the configuration file to the fields of the configuration records, with
 * one overload for each record type. The Config overload covers the whole file; its fields that
 * are records themselves have their own overloads here, so the nesting of the file follows that of
 * the structs. Values are neither checked nor replaced here.
 */
#include "plugin/config/model.h"

#include "common/json/decode.h"

namespace tellora::plugin::config {

void DecodeFields(json::Decoder& d, PluginPath& p) {
  d.Field("shutdown", p.Shutdown)
      .Field("refreshConfig", p.RefreshConfig)
      .Field("sendMessage", p.SendMessage)
      .Field("closeNotification", p.CloseNotification);
}

void DecodeFields(json::Decoder& d, AgentPath& p) { d.Field("data", p.Data); }

void DecodeFields(json::Decoder& d, BrokerPath& p) {
  d.Field("brokerErrorsPath", p.BrokerErrorsPath);
}

void DecodeFields(json::Decoder& d, Scheduler& s) {
  d.Field("enable", s.Enable).Field("interval", s.Interval);
}

// The key strings are the file format: a field can be renamed freely, but changing a key stops
// existing files from filling it.
void DecodeFields(json::Decoder& d, TelloraTray& t) {
  d.Field("WindowsDstPath", t.WindowsDstPath)
      .Field("MacOSDstPath", t.MacOSDstPath)
      .Field("LinuxDstPath", t.LinuxDstPath)
      .Field("exeFileName", t.ExeFileName)
      .Field("configFileName", t.ConfigFileName)
      .Field("zipFileName", t.ZipFileName)
      .Field("messageQueueExpirationTime", t.MessageQueueExpirationTime)
      .Field("messageQueueSize", t.MessageQueueSize)
      .Field("addToAutorun", t.AddToAutorun)
      .Field("configSource", t.ConfigSource)
      .Field("helpDeskChat", t.HelpDeskChat);
}

// A field added to Config needs its own line here, or it keeps its initial value whatever the file
// says.
void DecodeFields(json::Decoder& d, Config& c) {
  d.Field("pluginPath", c.PluginPath)
      .Field("agentPath", c.AgentPath)
      .Field("brokerPath", c.BrokerPath)
      .Field("logLevel", c.LogLevel)
      .Field("maxLogFileSizeInMB", c.MaxLogFileSizeInMB)
      .Field("oldLogFileToKeep", c.OldLogFileToKeep)
      .Field("EnableSecDescOnNamedPipe", c.EnableSecDescOnNamedPipe)
      .Field("scheduler", c.Scheduler)
      .Field("telloraTray", c.TelloraTray);
}

}  // namespace tellora::plugin::config
