// The plugin configuration record, as read from the configuration file.
// Keys match without regard to letter case; a missing key leaves its field
// empty, zero or false, with no other default. Plain values; once installed
// in the holder (config.h) a record is never changed.
#pragma once

#include <cstdint>
#include <string>

#include "common/log/level.h"

namespace tellora::json {
class Decoder;
}

namespace tellora::plugin::config {

// Paths of the four requests the agent sends.
struct PluginPath {
  std::string Shutdown;           // "shutdown"
  std::string RefreshConfig;      // "refreshConfig"
  std::string SendMessage;        // "sendMessage"
  std::string CloseNotification;  // "closeNotification"
  bool operator==(const PluginPath&) const = default;
};

// Where the plugin's own requests to the agent go.
struct AgentPath {
  std::string Data;  // "data"
  bool operator==(const AgentPath&) const = default;
};

struct BrokerPath {
  std::string BrokerErrorsPath;  // "brokerErrorsPath"
  bool operator==(const BrokerPath&) const = default;
};

// The periodic tray check.
struct Scheduler {
  bool Enable = false;   // "enable"
  std::string Interval;  // "interval"
  bool operator==(const Scheduler&) const = default;
};

struct TelloraTray {
  std::string WindowsDstPath;                   // "WindowsDstPath"; read, not used here
  std::string MacOSDstPath;                     // "MacOSDstPath"; installation folder
  std::string LinuxDstPath;                     // "LinuxDstPath"; read, not used here
  std::string ExeFileName;                      // "exeFileName"
  std::string ConfigFileName;                   // "configFileName"
  std::string ZipFileName;                      // "zipFileName"
  std::int64_t MessageQueueExpirationTime = 0;  // "messageQueueExpirationTime"
  int MessageQueueSize = 0;                     // "messageQueueSize"
  bool AddToAutorun = false;                    // "addToAutorun"
  std::string ConfigSource;                     // "configSource"
  bool HelpDeskChat = false;                    // "helpDeskChat": build the chat authentication
  bool operator==(const TelloraTray&) const = default;
};

struct Config {
  config::PluginPath PluginPath;          // "pluginPath"
  config::AgentPath AgentPath;            // "agentPath"
  config::BrokerPath BrokerPath;          // "brokerPath"
  log::LogLevel LogLevel;                 // "logLevel"; any value reads, unknown ones as INFO
  int MaxLogFileSizeInMB = 0;             // "maxLogFileSizeInMB"
  int OldLogFileToKeep = 0;               // "oldLogFileToKeep"
  bool EnableSecDescOnNamedPipe = false;  // "EnableSecDescOnNamedPipe"
  config::Scheduler Scheduler;            // "scheduler"
  config::TelloraTray TelloraTray;        // "telloraTray"
  bool operator==(const Config&) const = default;
};

void DecodeFields(json::Decoder& d, PluginPath& p);
void DecodeFields(json::Decoder& d, AgentPath& p);
void DecodeFields(json::Decoder& d, BrokerPath& p);
void DecodeFields(json::Decoder& d, Scheduler& s);
void DecodeFields(json::Decoder& d, TelloraTray& t);
void DecodeFields(json::Decoder& d, Config& c);

}  // namespace tellora::plugin::config
