/*
 * Appends log entries to a file and renames it to a timed backup once the next entry would not
 * fit. Write opens the file on first use, rotates if needed and then writes, all under mu_;
 * opening and rotating both ask a background thread to compress and delete backups. That thread
 * uses only the folder's contents and the constant options, so it never takes mu_ and a long
 * compression does not hold up writers. Where both locks are held, mu_ is taken before
 * cleaner_mu_.
 */
#include "common/log/rotating_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/format/format.h"
#include "common/log/backups.h"
#include "common/log/log_file.h"

namespace tellora::log {

namespace {

std::string ErrorText() { return std::strerror(errno); }

// The slash is kept only for the root: "/app.log" gives "/", "/var/app.log" gives "/var", and
// "app.log" gives "", for which no folder is made.
std::string FolderOf(const std::string& file_name) {
  const auto slash = file_name.rfind('/');
  return slash == std::string::npos ? "" : file_name.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

RotatingFile::RotatingFile(RotatingFileOptions options) : options_(std::move(options)) {}

RotatingFile::~RotatingFile() {
  cleaner_.request_stop();  // wakes its wait; a cleaning already asked for is still done
  if (cleaner_.joinable()) cleaner_.join();
  std::lock_guard lock(mu_);
  CloseLocked();
}

std::int64_t RotatingFile::MaxBytes() const {
  return static_cast<std::int64_t>(options_.max_size) * options_.bytes_per_megabyte;
}

std::chrono::system_clock::time_point RotatingFile::Now() const {
  return options_.now ? options_.now() : std::chrono::system_clock::now();
}

Status RotatingFile::Write(std::string_view entry) {
  std::lock_guard lock(mu_);
  const auto length = static_cast<std::int64_t>(entry.size());
  if (length > MaxBytes()) {
    return Fail(fmt::Sprintf("write length %d exceeds maximum file size %d", length, MaxBytes()));
  }
  if (!fd_.Valid()) {
    if (auto opened = OpenExistingOrNew(entry.size()); !opened) return opened;
  }
  if (size_ + length > MaxBytes()) {
    if (auto rotated = RotateLocked(); !rotated) return rotated;
  }
  // write may take only part of an entry; counting each part keeps size_ right even if a later
  // part fails.
  while (!entry.empty()) {
    const ssize_t n = ::write(fd_.Get(), entry.data(), entry.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrorText());
    size_ += n;
    entry.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status RotatingFile::Close() {
  std::lock_guard lock(mu_);
  CloseLocked();
  return {};
}

Status RotatingFile::Sync() {
  std::lock_guard lock(mu_);
  if (fd_.Valid() && ::fsync(fd_.Get()) != 0) return Fail(ErrorText());
  return {};
}

Status RotatingFile::Rotate() {
  std::lock_guard lock(mu_);
  return RotateLocked();
}

void RotatingFile::CloseLocked() { fd_.Reset(); }

Status RotatingFile::RotateLocked() {
  mode_t mode = 0600;
  if (!fd_.Valid()) {
    struct stat found {};
    if (::lstat(options_.file_name.c_str(), &found) != 0) return OpenCurrent();  // nothing to move
    if (auto opened = OpenCurrent(); !opened) return opened;  // moves only a file of ours aside
  }
  struct stat info {};
  if (::fstat(fd_.Get(), &info) == 0) mode = info.st_mode & 0777;
  // From here on a failure leaves the file closed, and the next Write opens it again.
  CloseLocked();
  const std::string& name = options_.file_name;
  if (::rename(name.c_str(), internal::BackupName(name, Now()).c_str()) != 0) {
    return Fail(fmt::Sprintf("can't rename log file: %s", ErrorText()));
  }
  RequestCleaning();
  return OpenCurrent(mode);  // the new file keeps the old one's mode
}

Status RotatingFile::OpenExistingOrNew(std::size_t incoming) {
  RequestCleaning();
  if (auto opened = OpenCurrent(); !opened) return opened;
  // An empty file stays in place, as moving it would only make an empty backup. The limit is
  // stricter here than in Write: with 10 bytes allowed, a file of 4 and an entry of 6 rotate on
  // opening, but fit once the file is open.
  if (size_ > 0 && size_ + static_cast<std::int64_t>(incoming) >= MaxBytes()) return RotateLocked();
  return {};
}

Status RotatingFile::OpenCurrent(mode_t new_file_mode) {
  const std::string& name = options_.file_name;
  if (const std::string folder = FolderOf(name); !folder.empty()) {
    if (auto made = MakeFolders(folder, 0755); !made) {
      return Fail(fmt::Sprintf("can't make directories for new logfile: %s", made.error()));
    }
  }
  auto opened = OpenLogFile(name, new_file_mode);
  if (!opened) return Fail(opened.error());
  struct stat info {};
  if (::fstat(opened->Get(), &info) != 0) return Fail(ErrorText());
  fd_ = std::move(*opened);
  // What the file already holds counts toward the limit.
  size_ = info.st_size;
  return {};
}

void RotatingFile::RequestCleaning() {
  std::lock_guard lock(cleaner_mu_);
  // A flag, not a count: requests made before the thread gets to them share one pass, which lists
  // the backups afresh.
  clean_pending_ = true;
  if (!cleaner_.joinable()) {
    try {
      cleaner_ = std::jthread([this](std::stop_token stop) { CleanerLoop(stop); });
    } catch (const std::system_error&) {
      clean_pending_ = false;  // no thread to spare now; the next rotation asks again
    }
  }
  cleaner_cv_.notify_all();
}

void RotatingFile::WaitIdle() {
  std::unique_lock lock(cleaner_mu_);
  cleaner_cv_.wait(lock, [this] { return !clean_pending_ && !cleaning_; });
}

void RotatingFile::CleanerLoop(std::stop_token stop) {
  std::unique_lock lock(cleaner_mu_);
  while (true) {
    cleaner_cv_.wait(lock, stop, [this] { return clean_pending_; });
    if (!clean_pending_) return;  // stopping with nothing left to do
    // Cleared before the work, so that a request arriving during it brings another pass. cleaning_
    // is set under the same lock, so WaitIdle never finds both flags false in between.
    clean_pending_ = false;
    cleaning_ = true;
    lock.unlock();
    CleanBackups();
    lock.lock();
    cleaning_ = false;
    cleaner_cv_.notify_all();
  }
}

void RotatingFile::CleanBackups() {
  const auto backups = internal::ListBackups(options_.file_name);
  const auto expired = internal::Expired(backups, options_.max_backups, options_.max_age, Now());
  for (const auto& backup : expired) ::unlink(backup.path.c_str());
  if (!options_.compress) return;
  // The list was read before the deletions, so expired backups are skipped by path.
  for (const auto& backup : backups) {
    const bool removed = std::any_of(expired.begin(), expired.end(),
                                     [&](const auto& e) { return e.path == backup.path; });
    // Failures leave the backup as it is; the next run tries again.
    if (!removed && !backup.compressed) (void)internal::Compress(backup.path, backup.path + ".gz");
  }
}

}  // namespace tellora::log
