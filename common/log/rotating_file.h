// A log file that moves itself aside when it grows too large.
//
// When a write would make the file larger than the maximum size, the file is renamed to
// "<name without extension>-YYYY-MM-DDTHH-MM-SS.mmm<extension>" (UTC) and a new file is
// started. Backups are compressed to "<backup>.gz", and backups beyond the count or older
// than the age limit are deleted; that work runs on a background thread owned by the writer.
// A missing folder is created with mode 0755; a new file gets 0600, a rotated one keeps the
// mode of the file it replaces. The file is opened for appending, and only a regular file of
// the process's own user is written to (see common/log/log_file.h); anything else at the path
// fails each write with the reason.
//
// Thread-safety: all operations may be called from any thread; writes and rotation are
// serialized by the writer's lock.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/log/writer.h"
#include "common/system/unique_fd.h"

namespace tellora::log {

struct RotatingFileOptions {
  std::string file_name;
  int max_size = 20;    // in megabytes
  int max_age = 0;      // days a backup is kept; 0 keeps backups whatever their age
  int max_backups = 0;  // backups kept; 0 keeps all
  bool compress = true;
  // Seams for tests: the clock of backup names and ages, and the size of a megabyte.
  std::function<std::chrono::system_clock::time_point()> now;  // the system clock when empty
  std::int64_t bytes_per_megabyte = 1024 * 1024;
};

class RotatingFile final : public Writer {
 public:
  explicit RotatingFile(RotatingFileOptions options);
  ~RotatingFile() override;  // finishes pending backup work

  // Errors: "can't make directories for new logfile: %s", "can't rename log file: %s", and
  // those of OpenLogFile ("log file <path> is a symbolic link", ...); the entry is then lost.
  Status Write(std::string_view entry) override;
  Status Close() override;
  Status Sync() override;

  // Moves the current file aside now and starts a new one.
  Status Rotate();

  // Blocks until compression and deletion of backups requested so far has finished.
  void WaitIdle();

 private:
  Status OpenExistingOrNew(std::size_t incoming);
  // Opens the file at the path (see OpenLogFile), creating it with `new_file_mode` if needed.
  Status OpenCurrent(mode_t new_file_mode = 0600);
  Status RotateLocked();
  void CloseLocked();
  std::int64_t MaxBytes() const;
  std::chrono::system_clock::time_point Now() const;

  // Backup work: runs on the cleaner thread.
  void CleanBackups();
  void RequestCleaning();
  void CleanerLoop(std::stop_token stop);

  const RotatingFileOptions options_;

  std::mutex mu_;
  sys::UniqueFd fd_;       // guarded by mu_
  std::int64_t size_ = 0;  // guarded by mu_

  std::mutex cleaner_mu_;
  std::condition_variable_any cleaner_cv_;
  bool clean_pending_ = false;  // guarded by cleaner_mu_
  bool cleaning_ = false;       // guarded by cleaner_mu_
  std::jthread cleaner_;        // started on the first request; stopped by the destructor
};

}  // namespace tellora::log
