// Naming, finding and compressing the backups of a rotating log file.
// Thread-safety: no shared state; callers serialize work on the same files.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::log::internal {

using TimePoint = std::chrono::system_clock::time_point;

// "/var/log/app-2026-12-15T11-47-30.123.log" for "/var/log/app.log" at that UTC time.
std::string BackupName(const std::string& file_name, TimePoint when);

// The time stamp in a backup's file name (with or without ".gz"); none when the name is not
// a backup of `file_name`.
std::optional<TimePoint> BackupTime(const std::string& file_name, const std::string& candidate);

struct Backup {
  std::string path;
  TimePoint time;
  bool compressed;
};

// The backups of `file_name` in its folder, newest first.
std::vector<Backup> ListBackups(const std::string& file_name);

// Which backups to delete: beyond `max_backups` (0: no limit; a file and its compressed
// copy count once) or older than `max_age` days before `now` (0: no limit).
std::vector<Backup> Expired(const std::vector<Backup>& newest_first, int max_backups, int max_age,
                            TimePoint now);

// Writes `source` gzip-compressed to `target` with the source's mode, then removes `source`.
Status Compress(const std::string& source, const std::string& target);

}  // namespace tellora::log::internal
