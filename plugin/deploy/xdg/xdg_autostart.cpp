// The login item as a desktop entry in the system-wide XDG autostart folder.
#include "plugin/deploy/xdg/xdg_autostart.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/system/durable_file.h"
#include "common/system/system_error.h"

namespace tellora::plugin::deploy {

namespace {

constexpr const char* kAutostartFolder = "/etc/xdg/autostart";
constexpr const char* kEntryFileName = "TelloraTray.desktop";
// The folder and the entry are read by every user's session; the mask must not narrow them.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kEntryMode = 0644;

// Creates `folder` and its missing parents with kFolderMode.
Status MakeFolders(const std::filesystem::path& folder) {
  if (folder.empty() || ::access(folder.c_str(), F_OK) == 0) return {};
  if (Status parent = MakeFolders(folder.parent_path()); !parent) return parent;
  if (::mkdir(folder.c_str(), kFolderMode) != 0) {
    if (errno == EEXIST) return {};
    return Fail(sys::SystemError("mkdir", folder.string(), errno));
  }
  if (::chmod(folder.c_str(), kFolderMode) != 0) {
    return Fail(sys::SystemError("chmod", folder.string(), errno));
  }
  return {};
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
    // A session reads the old entry or the whole new one, never half of it.
    auto written = sys::WriteFileDurably(file_.string(), *entry, kEntryMode);
    if (!written) return Fail(written.error());
    return {};
  }

  Status Disable() override {
    if (::unlink(file_.c_str()) != 0)
      return Fail(sys::SystemError("remove", file_.string(), errno));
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
