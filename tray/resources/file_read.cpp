/*
 * Reads a file in binary mode, block by block, into a string and turns failures into errors with
 * the system's reason.
 */
#include "tray/resources/file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tellora::tray::resources {

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    // Saved first, since building the message may change errno.
    const int error = errno;
    return Fail("open " + path + ": " + std::strerror(error));
  }
  std::string content;
  char buffer[16384];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
  // fread returns 0 both at the end and on failure; only ferror tells them apart.
  if (std::ferror(file.get())) {
    const int error = errno;
    return Fail("read " + path + ": " + std::strerror(error));
  }
  return content;
}

}  // namespace tellora::tray::resources
