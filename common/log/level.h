// Log levels and destinations with their JSON forms.
// Thread-safety: immutable values; the constants may be read from any thread.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace tellora::log {

struct LogLevel {
  int order = 0;
  std::string name;   // padded with blanks to six characters, as written in text entries
  std::string value;  // the JSON form, quotes included

  std::string String() const;  // "INFO", as %v prints it
  bool operator==(const LogLevel& other) const { return order == other.order; }
};

inline const LogLevel kOff{0, "OFF   ", "\"OFF\""};
inline const LogLevel kFatal{10, "FATAL ", "\"FATAL\""};
inline const LogLevel kError{20, "ERROR ", "\"ERROR\""};
inline const LogLevel kWarn{30, "WARN  ", "\"WARN\""};
inline const LogLevel kInfo{40, "INFO  ", "\"INFO\""};
inline const LogLevel kDebug{50, "DEBUG ", "\"DEBUG\""};
inline const LogLevel kTrace{60, "TRACE ", "\"TRACE\""};

// A level without a name (a configuration that set none) counts as INFO.
const LogLevel& Effective(const LogLevel& level);

// The raw JSON text of a value ("\"info\"", " 3 ") to a level; no match gives INFO.
LogLevel ParseLevel(std::string_view raw_json);

struct Destination {
  int order = 0;
  std::string value;  // the JSON form, quotes included

  std::string String() const;  // "FILE", as %v prints it
  bool operator==(const Destination& other) const { return order == other.order; }
};

inline const Destination kFile{1, "\"FILE\""};
inline const Destination kStdout{2, "\"STDOUT\""};
inline const Destination kStderr{3, "\"STDERR\""};
inline const Destination kDiscard{4, "\"DISCARD\""};

// A destination outside FILE..DISCARD counts as FILE.
const Destination& Effective(const Destination& destination);

// The raw JSON text of a value to a destination; no match gives FILE.
Destination ParseDestination(std::string_view raw_json);

// Writing gives the quoted value; reading never fails.
void to_json(nlohmann::json& j, const LogLevel& level);
void from_json(const nlohmann::json& j, LogLevel& level);
void to_json(nlohmann::json& j, const Destination& destination);
void from_json(const nlohmann::json& j, Destination& destination);

}  // namespace tellora::log
