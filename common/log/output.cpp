/*
 * Fills the gaps in a configuration and picks the writer for its destination. OpenOutput changes
 * the caller's config, so the limits and file name are set there even when the output is not a
 * file.
 */
#include "common/log/output.h"

#include "common/log/program.h"
#include "common/log/rotating_file.h"

namespace tellora::log::internal {

namespace {

// Zero and negative values count as unset.
void Default(int& field, int fallback) {
  if (field < 1) field = fallback;
}

}  // namespace

std::shared_ptr<Writer> OpenOutput(Config& config) {
  Default(config.MaxSize, kDefaultMaxSize);
  Default(config.MaxAge, kDefaultMaxAge);
  Default(config.MaxBackups, kDefaultMaxBackups);
  // The name comes first because the default file name is built from it.
  if (config.Name.empty()) config.Name = util::ProgramFileName();
  if (config.FileName.empty()) config.FileName = DefaultFileName(config.Name);
  const Destination& destination = Effective(config.Destination);
  if (destination == kStdout) return StdoutWriter();
  if (destination == kStderr) return StderrWriter();
  if (destination == kDiscard) return DiscardWriter();
  // Any destination other than the three above means a rotating file.
  RotatingFileOptions options;
  options.file_name = config.FileName;
  options.max_size = config.MaxSize;
  options.max_age = config.MaxAge;
  options.max_backups = config.MaxBackups;
  options.compress = true;
  return std::make_shared<RotatingFile>(std::move(options));
}

void ApplyInstanceDefaults(Config& config) {
  if (config.LogFormat.empty()) config.LogFormat = "Text";
  if (config.Name.empty()) config.Name = util::ProgramFileName();
  if (config.Filler.empty()) config.Filler = "-";
  if (config.ServiceName.empty()) config.ServiceName = util::ProgramFileName();
}

// An exact match: "json" or any other value does not select JSON.
bool IsJson(const Config& config) { return config.LogFormat == "JSON"; }

}  // namespace tellora::log::internal
