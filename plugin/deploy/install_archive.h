// Reading the tray's ZIP archive (libzip underneath) and writing its entries below a
// destination folder.
// Thread-safety: an Archive is used by one thread at a time; different archives are
// independent.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/error/error.h"

struct zip;

namespace tellora::plugin::deploy {

struct ArchiveEntry {
  std::uint64_t index = 0;
  std::string name;        // the raw recorded name, relative to the destination
  bool folder = false;     // a folder entry: writes nothing by itself
  mode_t permissions = 0;  // the recorded permission bits (rwx for owner, group, others)
};

// An archive opened for reading; closed when destroyed.
class Archive {
 public:
  // Errors read "zip file open: " + libzip's text.
  static Result<Archive> Open(const std::string& path);

  std::uint64_t Size() const;
  ArchiveEntry Entry(std::uint64_t index) const;
  // The index of the first entry, in archive order, named exactly `name`.
  std::optional<std::uint64_t> Find(const std::string& name) const;
  // The entry's content, cut after `limit` + 1 bytes so that a longer one shows as such.
  Result<std::string> Read(std::uint64_t index, std::size_t limit) const;
  // Writes the entry's content to the open file `fd`.
  Status CopyTo(std::uint64_t index, int fd) const;

 private:
  struct Discard {
    void operator()(zip* archive) const;
  };
  explicit Archive(zip* archive) : archive_(archive) {}

  std::unique_ptr<zip, Discard> archive_;
};

// Writes one entry below `dstPath`, created with the entry's permission bits (less the umask,
// like any new file); a symbolic link is
// written as a regular file holding the link's target text. An entry whose name would land
// outside `dstPath` is refused. When something else stands in the way of creating the file it
// is renamed to its name + "." + the Unix time in seconds + ".bak".
Status copyFile(const Archive& archive, const ArchiveEntry& entry, const std::string& dstPath);

}  // namespace tellora::plugin::deploy
