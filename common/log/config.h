// The configuration record of a logger instance, readable from and writable to JSON.
// Thread-safety: a plain value.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "common/log/level.h"

namespace tellora::log {

// Empty texts and sizes below 1 take their defaults when an instance is created.
struct Config {
  std::string Name;                       // "name"; default: the program file name
  std::string FileName;                   // "filename"; default: see DefaultFileName
  int MaxSize = 0;                        // "maxsize", megabytes; default 20
  int MaxAge = 0;                         // "maxage", days; default 30
  int MaxBackups = 0;                     // "maxbackups"; default 5
  std::string ServiceName;                // "servicename"; default: the program file name
  std::string ServiceVersion;             // "serviceversion"
  std::string ServiceOwner;               // "serviceowner"
  std::string CommitSHA;                  // "commitid"
  std::string BuildNumber;                // "buildnumber"
  std::string BuildVersion;               // "buildversion"
  std::string CurrentEnvironment;         // "environment"
  std::string Filler;                     // "filler"; written when the host name can't be read
  tellora::log::LogLevel LogLevel;        // "logLevel"; default INFO
  tellora::log::Destination Destination;  // "destination"; default FILE
  std::string LogFormat;                  // "format"; exactly "JSON" selects the JSON layout
  // "RelativeCallDepth": kept for configuration files that carry it. Callers are located at
  // compile time (SourceLocation), so there are no frames to skip and it has no effect.
  int RelativeCallDepth = 0;
};

inline constexpr int kDefaultMaxSize = 20;
inline constexpr int kDefaultMaxAge = 30;
inline constexpr int kDefaultMaxBackups = 5;

// The log file name for a configuration without one: the program directory joined with the
// program file name, then "-" and `name` without blanks when it differs, then ".log".
std::string DefaultFileName(const std::string& name);

void to_json(nlohmann::json& j, const Config& config);
void from_json(const nlohmann::json& j, Config& config);

}  // namespace tellora::log
