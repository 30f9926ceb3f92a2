#include "plugin/config/file_read.h"

#include <cerrno>
#include <cstring>

namespace tellora::plugin::config {

Result<FilePtr> OpenForReading(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    int error = errno;
    return Fail("open " + path + ": " + std::strerror(error));
  }
  return file;
}

Result<std::string> ReadToEnd(std::FILE* file, const std::string& path) {
  std::string content;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  if (std::ferror(file)) {
    int error = errno;
    return Fail("read " + path + ": " + std::strerror(error));
  }
  return content;
}

}  // namespace tellora::plugin::config
