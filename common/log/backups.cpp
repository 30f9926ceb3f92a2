/*
 * Keeps all knowledge about a log's backups in their file names: the time stamp written into a
 * name is later parsed back out, so ordering and expiry don't depend on file metadata. Listing
 * scans the log's folder and keeps the names that parse, newest first, which is the order the
 * expiry choice relies on. Compression builds the archive beside its target, renames it into place
 * and then removes the source. Where a plain file and its archive exist together, expiry counts
 * them as one backup.
 */
#include "common/log/backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/format/format.h"

namespace tellora::log::internal {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCompressed = ".gz";
// 10 characters of date, the "T", 8 of time, the dot and 3 of milliseconds make 23.
constexpr std::size_t kStampLength = 23;  // "2006-01-02T15-04-05.000"

// "/var/log/app.log" splits into "/var/log/", "app" and ".log"; joining the three gives the input
// back.
struct NameParts {
  std::string folder;  // with its trailing slash, or empty
  std::string stem;    // base name without extension
  std::string extension;
};

NameParts Split(const std::string& file_name) {
  const auto slash = file_name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file_name.substr(0, slash + 1);
  const std::string base = file_name.substr(folder.size());
  // Searching the base name alone keeps a dot in a folder, as in "/srv/v1.2/app", from being taken
  // for an extension.
  const auto dot = base.rfind('.');
  if (dot == std::string::npos) return {folder, base, ""};
  return {folder, base.substr(0, dot), base.substr(dot)};
}

std::string ErrorText() { return std::strerror(errno); }

}  // namespace

std::string BackupName(const std::string& file_name, TimePoint when) {
  using namespace std::chrono;
  const auto ms = time_point_cast<milliseconds>(when);
  // floor rounds down even before 1970, so the time of day left over is not negative.
  const auto day = floor<days>(ms);
  const year_month_day date(day);
  const hh_mm_ss<milliseconds> clock(ms - day);
  char stamp[48];
  std::snprintf(
      stamp, sizeof stamp, "%04d-%02u-%02uT%02ld-%02ld-%02ld.%03ld", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
      static_cast<long>(clock.seconds().count()), static_cast<long>(clock.subseconds().count()));
  const NameParts parts = Split(file_name);
  return parts.folder + parts.stem + "-" + stamp + parts.extension;
}

// `candidate` is a bare file name without its folder, as ListBackups passes it.
std::optional<TimePoint> BackupTime(const std::string& file_name, const std::string& candidate) {
  const NameParts parts = Split(file_name);
  std::string_view name = candidate;
  // ".gz" comes after the log's own extension, so it has to go before the extension is compared.
  if (name.ends_with(kCompressed)) name.remove_suffix(kCompressed.size());
  const std::string prefix = parts.stem + "-";
  if (!name.starts_with(prefix) || !name.ends_with(parts.extension)) return std::nullopt;
  name.remove_prefix(prefix.size());
  name.remove_suffix(parts.extension.size());
  // Keeps out the backups of a log with a longer name: for "app.log", the name
  // "app-worker-<stamp>.log" leaves 7 + 23 = 30 characters.
  if (name.size() != kStampLength) return std::nullopt;
  int y, mo, d, h, mi, s, ms, consumed = 0;
  const std::string stamp(name);
  // %n isn't counted in the result, so 7 means that every number was read. The consumed length
  // catches a bad tail: with ".12x" the last number reads as 12 and the result is still 7, but 22
  // characters were used, not 23.
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2dT%2d-%2d-%2d.%3d%n", &y, &mo, &d, &h, &mi, &s, &ms,
                  &consumed) != 7 ||
      consumed != static_cast<int>(kStampLength)) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            day(static_cast<unsigned>(d))};
  // Refuses days that don't exist, such as 2026-02-30.
  if (!date.ok()) return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

std::vector<Backup> ListBackups(const std::string& file_name) {
  const NameParts parts = Split(file_name);
  std::vector<Backup> backups;
  std::error_code error;
  // Non-throwing iteration: this runs on the cleaner thread, where an exception would end
  // the process.
  for (fs::directory_iterator it(parts.folder.empty() ? "." : parts.folder, error), end;
       !error && it != end; it.increment(error)) {
    // An entry whose type can't be read is skipped; increment then replaces `error` with its own
    // result, so the scan goes on.
    if (!it->is_regular_file(error)) continue;
    const std::string name = it->path().filename().string();
    if (const auto time = BackupTime(file_name, name)) {
      // Built from the log's folder rather than the iterator's path, which would start with "./"
      // when the folder is empty.
      backups.push_back({parts.folder + name, *time, name.ends_with(kCompressed)});
    }
  }
  // A file and its archive have equal times and may come out in either order, which Expired
  // tolerates.
  std::sort(backups.begin(), backups.end(),
            [](const Backup& a, const Backup& b) { return a.time > b.time; });
  return backups;
}

std::vector<Backup> Expired(const std::vector<Backup>& newest_first, int max_backups, int max_age,
                            TimePoint now) {
  std::vector<Backup> expired;
  std::set<std::string> kept;
  const auto cutoff = now - std::chrono::days(max_age);
  // With a limit of 2 and the backups C, B, B.gz, A, the set grows to 1, 2, 2, 3, so A alone
  // expires. Age is tested separately, and either limit is enough.
  for (const Backup& backup : newest_first) {
    std::string_view base = backup.path;
    if (backup.compressed) base.remove_suffix(kCompressed.size());
    kept.insert(std::string(base));
    const bool too_many = max_backups > 0 && kept.size() > static_cast<std::size_t>(max_backups);
    const bool too_old = max_age > 0 && backup.time < cutoff;
    if (too_many || too_old) expired.push_back(backup);
  }
  return expired;
}

Status Compress(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  struct stat info {};
  if (!in || ::stat(source.c_str(), &info) != 0) {
    return Fail(fmt::Sprintf("failed to open log file: %s", ErrorText()));
  }
  // Written under a temporary name so a half-written archive never looks like a backup.
  const std::string partial = target + ".partial";
  // The process umask can take bits away from this mode, which is why chmod sets it again once the
  // data is written.
  const int fd = ::open(partial.c_str(), O_CREAT | O_WRONLY | O_TRUNC, info.st_mode & 0777);
  // After a successful gzdopen the descriptor belongs to `out` and gzclose closes it; the explicit
  // close below is for a failed gzdopen.
  gzFile out = fd < 0 ? nullptr : gzdopen(fd, "wb");
  if (out == nullptr) {
    if (fd >= 0) ::close(fd);
    return Fail(fmt::Sprintf("failed to open compressed log file: %s", ErrorText()));
  }
  char buffer[64 * 1024];
  bool ok = true;
  while (ok) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and puts the stream in a failed state while still
    // delivering bytes, so the loop goes by the count and not by the stream's state.
    const auto count = in.gcount();
    if (count <= 0) break;
    ok = gzwrite(out, buffer, static_cast<unsigned>(count)) == count;
  }
  // gzclose stands first so that it runs even after a failed write. It also flushes the remaining
  // data, so its result decides whether the archive is complete; bad() tells a read error from the
  // normal end of file.
  ok = gzclose(out) == Z_OK && ok && !in.bad();
  if (ok) ::chmod(partial.c_str(), info.st_mode & 0777);
  // The source is removed after the rename has succeeded, so a failure up to here leaves the
  // original log in place.
  if (!ok || ::rename(partial.c_str(), target.c_str()) != 0) {
    ::unlink(partial.c_str());
    return Fail(fmt::Sprintf("failed to compress log file: %s", source));
  }
  ::unlink(source.c_str());
  return {};
}

}  // namespace tellora::log::internal
