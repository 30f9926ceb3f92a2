// The login item as a desktop entry in the system-wide XDG autostart folder.
#include "plugin/deploy/xdg/xdg_autostart.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tellora::plugin::deploy {

namespace {

constexpr const char* kAutostartFolder = "/etc/xdg/autostart";
constexpr const char* kEntryFileName = "TelloraTray.desktop";
// The folder and the entry are read by every user's session; the mask must not narrow them.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kEntryMode = 0644;

std::string SystemError(const std::string& operation, const std::string& path, int error = errno) {
  return operation + " " + path + ": " + std::strerror(error);
}

// Creates `folder` and its missing parents with kFolderMode.
Status MakeFolders(const std::filesystem::path& folder) {
  if (folder.empty() || ::access(folder.c_str(), F_OK) == 0) return {};
  if (Status parent = MakeFolders(folder.parent_path()); !parent) return parent;
  if (::mkdir(folder.c_str(), kFolderMode) != 0) {
    if (errno == EEXIST) return {};
    return Fail(SystemError("mkdir", folder.string()));
  }
  if (::chmod(folder.c_str(), kFolderMode) != 0) return Fail(SystemError("chmod", folder.string()));
  return {};
}

Status WriteAll(int fd, const std::string& content, const std::string& path) {
  std::size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(SystemError("write", path));
    written += static_cast<std::size_t>(n);
  }
  return {};
}

// Writes `content` to a new file beside `file` and renames it over `file`, so a reader
// sees the old entry or the whole new one.
Status ReplaceFile(const std::filesystem::path& file, const std::string& content) {
  std::string temporary =
      (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Fail(SystemError("create", file.parent_path().string()));
  Status status = WriteAll(fd, content, temporary);
  if (status && ::fchmod(fd, kEntryMode) != 0) status = Fail(SystemError("chmod", temporary));
  if (status && ::fsync(fd) != 0) status = Fail(SystemError("sync", temporary));
  if (::close(fd) != 0 && status) status = Fail(SystemError("close", temporary));
  if (status && ::rename(temporary.c_str(), file.c_str()) != 0) {
    status = Fail(SystemError("rename", file.string()));
  }
  if (!status) ::unlink(temporary.c_str());
  return status;
}

class xdgAutostartApp : public autostartApp {
 public:
  xdgAutostartApp(std::string program, const SystemRoot& root)
      : program_(std::move(program)),
        folder_(root.Join(kAutostartFolder)),
        file_(folder_ / kEntryFileName) {}

  bool IsEnabled() override { return ::access(file_.c_str(), F_OK) == 0; }

  Status Enable() override {
    Result<std::string> entry = autostartDesktopEntry(program_);
    if (!entry) return Fail(entry.error());
    if (Status made = MakeFolders(folder_); !made) return made;
    return ReplaceFile(file_, *entry);
  }

  Status Disable() override {
    if (::unlink(file_.c_str()) != 0) return Fail(SystemError("remove", file_.string()));
    return {};
  }

 private:
  std::string program_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

std::unique_ptr<autostartApp> MakeApp(const SystemRoot& root, const std::string& dstPath,
                                      const std::string& exeFileName) {
  return std::make_unique<xdgAutostartApp>((std::filesystem::path(dstPath) / exeFileName).string(),
                                           root);
}

}  // namespace

std::unique_ptr<autostartApp> initXdgAutostartApp(const std::string& dstPath,
                                                  const std::string& exeFileName) {
  return MakeApp(SystemRoot{}, dstPath, exeFileName);
}

AutostartInit initXdgAutostartAppBelow(SystemRoot root) {
  return [root = std::move(root)](const std::string& dstPath, const std::string& exeFileName) {
    return MakeApp(root, dstPath, exeFileName);
  };
}

}  // namespace tellora::plugin::deploy
