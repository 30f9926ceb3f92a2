/*
 * Converts a logger's configuration to and from JSON and works out a log file name when none is
 * configured. Reading is lenient: each text or number is taken when its kind fits and otherwise
 * the field keeps what it held, so a record filled beforehand acts as the set of defaults. Both
 * directions spell the keys out separately, so a key renamed in one has to be renamed in the
 * other.
 */
#include "common/log/config.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/log/program.h"

namespace tellora::log {

namespace {

// Reads `key` when present with the right kind of value; anything else keeps the default,
// so a configuration file with a mistake still yields a logger.
void ReadText(const nlohmann::json& j, const char* key, std::string& field) {
  const auto it = j.find(key);
  if (it != j.end() && it->is_string()) field = it->get<std::string>();
}

// Integers alone are accepted: 20.0 and "20" both leave the field as it was.
void ReadNumber(const nlohmann::json& j, const char* key, int& field) {
  const auto it = j.find(key);
  if (it != j.end() && it->is_number_integer()) field = it->get<int>();
}

}  // namespace

// For a program file name "agent", the name "Site Sync" gives "agent-SiteSync.log" and the name
// "agent" gives "agent.log".
std::string DefaultFileName(const std::string& name) {
  const std::string program = util::ProgramFileName();
  std::string file = program;
  if (name != program) {
    std::string compact = name;
    std::erase(compact, ' ');
    file += "-" + compact;
  }
  file += ".log";
  const std::string directory = util::ProgramDirectory();
  // Without a known directory the name stays relative, so it resolves against the working
  // directory.
  if (directory.empty()) return file;
  // lexically_normal tidies "." and ".." in the text alone, without touching the disk or following
  // links.
  return (std::filesystem::path(directory) / file).lexically_normal().string();
}

void to_json(nlohmann::json& j, const Config& c) {
  // nlohmann::json sorts its keys, so the output doesn't follow the order of this list.
  j = nlohmann::json{{"name", c.Name},
                     {"filename", c.FileName},
                     {"maxsize", c.MaxSize},
                     {"maxage", c.MaxAge},
                     {"maxbackups", c.MaxBackups},
                     {"servicename", c.ServiceName},
                     {"serviceversion", c.ServiceVersion},
                     {"serviceowner", c.ServiceOwner},
                     {"commitid", c.CommitSHA},
                     {"buildnumber", c.BuildNumber},
                     {"buildversion", c.BuildVersion},
                     {"environment", c.CurrentEnvironment},
                     {"filler", c.Filler},
                     {"logLevel", c.LogLevel},
                     {"destination", c.Destination},
                     {"format", c.LogFormat},
                     {"RelativeCallDepth", c.RelativeCallDepth}};
}

void from_json(const nlohmann::json& j, Config& c) {
  if (!j.is_object()) return;
  ReadText(j, "name", c.Name);
  ReadText(j, "filename", c.FileName);
  ReadNumber(j, "maxsize", c.MaxSize);
  ReadNumber(j, "maxage", c.MaxAge);
  ReadNumber(j, "maxbackups", c.MaxBackups);
  ReadText(j, "servicename", c.ServiceName);
  ReadText(j, "serviceversion", c.ServiceVersion);
  ReadText(j, "serviceowner", c.ServiceOwner);
  ReadText(j, "commitid", c.CommitSHA);
  ReadText(j, "buildnumber", c.BuildNumber);
  ReadText(j, "buildversion", c.BuildVersion);
  ReadText(j, "environment", c.CurrentEnvironment);
  ReadText(j, "filler", c.Filler);
  // at() throws for a missing key, hence the contains() test. What happens to a value of the wrong
  // kind is up to the from_json overload of the field's type.
  if (j.contains("logLevel")) from_json(j.at("logLevel"), c.LogLevel);
  if (j.contains("destination")) from_json(j.at("destination"), c.Destination);
  ReadText(j, "format", c.LogFormat);
  ReadNumber(j, "RelativeCallDepth", c.RelativeCallDepth);
}

}  // namespace tellora::log
