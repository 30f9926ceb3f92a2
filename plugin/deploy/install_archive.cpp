/*
 * Reads ZIP archives through libzip, without ever changing them. Content flows in pieces of at
 * most 64 KiB from EntryFile::Next into either a bounded string (Read) or a file descriptor
 * (CopyTo), and an empty piece ends both loops. Names and recorded attributes become an
 * ArchiveEntry, whose index is what the reading methods take. Failures of libzip come back as
 * errors carrying its own text.
 */
#include "plugin/deploy/install_archive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tellora::plugin::deploy {

namespace {

constexpr zip_uint32_t kDosReadOnly = 0x01;
constexpr mode_t kDefaultPermissions = 0644;

std::string openErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // Copied before zip_error_fini, which may free the text that the returned pointer refers to.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The permission bits an entry records: Unix archivers keep the mode in the high 16 bits of
// the external attributes; others only tell whether the file is read-only.
mode_t recordedPermissions(zip_uint8_t system, zip_uint32_t attributes) {
  if (system == ZIP_OPSYS_UNIX) {
    // A regular file with mode 0755 has attributes 0x81ED0000; shifted, that is 0100755, and the
    // mask leaves 0755. Set-user-ID and similar bits are dropped the same way: 04755 also gives
    // 0755. Only a mode of zero as a whole gets the default.
    const mode_t mode = attributes >> 16;
    return mode == 0 ? kDefaultPermissions : mode & 0777;
  }
  return (attributes & kDosReadOnly) != 0 ? 0444 : kDefaultPermissions;
}

bool recordedFolder(zip_uint8_t system, zip_uint32_t attributes) {
  return system == ZIP_OPSYS_UNIX && S_ISDIR(static_cast<mode_t>(attributes >> 16));
}

// An entry opened for reading; closed when destroyed.
class EntryFile {
 public:
  explicit EntryFile(zip_file_t* file) : file_(file) {}
  ~EntryFile() { zip_fclose(file_); }
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;

  // The next piece of the content; empty at its end.
  Result<std::string_view> Next() {
    const zip_int64_t got = zip_fread(file_, buffer_.data(), buffer_.size());
    if (got < 0) return Fail(zip_file_strerror(file_));
    // The view points into buffer_, so it holds only until the next call or until this object
    // goes.
    return std::string_view(buffer_.data(), static_cast<std::size_t>(got));
  }

 private:
  zip_file_t* file_;
  std::array<char, 64 * 1024> buffer_;
};

Result<std::unique_ptr<EntryFile>> openEntry(zip_t* archive, std::uint64_t index) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return Fail(zip_strerror(archive));
  // On the heap because the object carries its 64 KiB buffer and can be neither copied nor moved.
  return std::make_unique<EntryFile>(file);
}

Status writeAll(int fd, std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t written = ::write(fd, piece.data(), piece.size());
    // Interrupted by a signal before anything was written: the same piece is tried again. A short
    // write is no error either; the loop goes on with the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail(std::string("write: ") + std::strerror(errno));
    piece.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

// Closes the archive without writing anything back.
void Archive::Discard::operator()(zip* archive) const { zip_discard(archive); }

Result<Archive> Archive::Open(const std::string& path) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) return Fail("zip file open: " + openErrorText(code));
  return Archive(archive);
}

std::uint64_t Archive::Size() const {
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ArchiveEntry Archive::Entry(std::uint64_t index) const {
  ArchiveEntry entry;
  entry.index = index;
  const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW);
  if (name != nullptr) entry.name = name;
  // The zeros stand if the lookup below fails; the entry then gets 0644 and is a folder only if
  // its name ends in a slash.
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(archive_.get(), index, 0, &system, &attributes);
  entry.folder = entry.name.ends_with('/') || recordedFolder(system, attributes);
  entry.permissions = recordedPermissions(system, attributes);
  return entry;
}

std::optional<std::uint64_t> Archive::Find(const std::string& name) const {
  for (std::uint64_t index = 0; index < Size(); ++index) {
    const char* found = zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW);
    if (found != nullptr && name == found) return index;
  }
  return std::nullopt;
}

Result<std::string> Archive::Read(std::uint64_t index, std::size_t limit) const {
  auto file = openEntry(archive_.get(), index);
  if (!file) return Fail(file.error());
  std::string content;
  // Content of exactly `limit` bytes needs one more round to learn whether anything follows. With
  // a limit of 65536, a full first piece leaves room for 1 byte, so a longer entry stops at 65537.
  while (content.size() <= limit) {
    auto piece = (*file)->Next();
    if (!piece) return Fail(piece.error());
    if (piece->empty()) break;
    content.append(piece->substr(0, limit + 1 - content.size()));
  }
  return content;
}

Status Archive::CopyTo(std::uint64_t index, int fd) const {
  auto file = openEntry(archive_.get(), index);
  if (!file) return Fail(file.error());
  // Success is reported only at the end of the content, where libzip checks the CRC. A damaged
  // entry can therefore fail after its bytes have reached `fd`, and the caller has to discard what
  // was written.
  for (;;) {
    auto piece = (*file)->Next();
    if (!piece) return Fail(piece.error());
    if (piece->empty()) return {};
    if (auto written = writeAll(fd, *piece); !written) return written;
  }
}

}  // namespace tellora::plugin::deploy
