// The login item as a LaunchAgent property list in the computer-wide
// LaunchAgents folder, written with libplist.
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/system/system_error.h"
#include "common/system/unique_fd.h"
#include "plugin/deploy/autorun.h"

namespace tellora::plugin::deploy {

namespace {

constexpr const char* kLaunchAgentsFolder = "/Library/LaunchAgents";

// What the login item is made of. DisplayName and WorkingFolder are kept for
// the record; the property list does not carry them.
struct LaunchAgent {
  // Also names the file, here TelloraTray.plist. With another label, an item written under the old
  // one would no longer be found or deleted.
  std::string Label = "TelloraTray";
  std::string DisplayName = "Tellora Tray";
  std::vector<std::string> ProgramArguments;
  std::string WorkingFolder;
  bool AllUsers = true;
};

// The property list text: XML declaration, document type, then the dict.
std::string PropertyList(const LaunchAgent& agent) {
  // The dict takes over each node put into it, and the array its strings, so the single plist_free
  // at the end releases the whole tree.
  plist_t dict = plist_new_dict();
  plist_dict_set_item(dict, "Label", plist_new_string(agent.Label.c_str()));
  plist_t arguments = plist_new_array();
  for (const std::string& argument : agent.ProgramArguments) {
    plist_array_append_item(arguments, plist_new_string(argument.c_str()));
  }
  plist_dict_set_item(dict, "ProgramArguments", arguments);
  // launchd starts the tray when it loads the item, at login; with KeepAlive false it doesn't
  // start it again after the user quits.
  plist_dict_set_item(dict, "RunAtLoad", plist_new_bool(1));
  plist_dict_set_item(dict, "ProcessType", plist_new_string("Interactive"));
  plist_dict_set_item(dict, "KeepAlive", plist_new_bool(0));
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(dict, &xml, &length);
  // The buffer belongs to libplist and must go back through plist_to_xml_free, so the text is
  // copied first.
  std::string text(xml, length);
  plist_to_xml_free(xml);
  plist_free(dict);
  return text;
}

// Creates `folder` and its missing parents with 0777 before the file-creation mask.
Status MakeFolders(const std::filesystem::path& folder) {
  // The recursion climbs until something exists or the path runs out, then creates folders on the
  // way back: with only /r there, /r/Library is made before /r/Library/LaunchAgents. A plain file
  // also counts as existing here; the mkdir below it then fails.
  if (folder.empty() || ::access(folder.c_str(), F_OK) == 0) return {};
  if (Status parent = MakeFolders(folder.parent_path()); !parent) return parent;
  // EEXIST is no failure, since another process may create the folder between the check and this
  // call.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    return Fail(sys::SystemError("mkdir", folder.string(), errno));
  }
  return {};
}

Status WriteFile(const std::filesystem::path& path, const std::string& content) {
  // Never through a link planted in its place: the plugin writes as root.
  sys::UniqueFd file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!file.Valid()) return Fail(sys::SystemError("open", path.string(), errno));
  std::size_t written = 0;
  // A write may take only part of the data, so the loop goes on from what was written, and a call
  // interrupted by a signal is repeated.
  while (written < content.size()) {
    ssize_t n = ::write(file.Get(), content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(sys::SystemError("write", path.string(), errno));
    written += static_cast<std::size_t>(n);
  }
  // Some write errors show up only on closing, so the file is closed by hand and the result
  // checked instead of being left to the destructor.
  if (const int code = file.Close(); code != 0) {
    return Fail(sys::SystemError("close", path.string(), code));
  }
  return {};
}

class launchAgentApp : public autostartApp {
 public:
  launchAgentApp(LaunchAgent agent, const SystemRoot& root)
      : agent_(std::move(agent)),
        folder_(root.Join(kLaunchAgentsFolder)),
        file_(folder_ / (agent_.Label + ".plist")) {}

  // Only the presence of the file counts; its content may be outdated or no property list at all.
  bool IsEnabled() override { return ::access(file_.c_str(), F_OK) == 0; }

  Status Enable() override {
    if (Status made = MakeFolders(folder_); !made) return made;
    return WriteFile(file_, PropertyList(agent_));
  }

  // A missing file is a failure here, so callers ask IsEnabled first if that should pass quietly.
  Status Disable() override {
    if (::unlink(file_.c_str()) != 0)
      return Fail(sys::SystemError("remove", file_.string(), errno));
    return {};
  }

 private:
  // The order of these members matters: they are initialised in this order, and file_ is built
  // from agent_.Label and folder_.
  LaunchAgent agent_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

std::unique_ptr<autostartApp> MakeApp(const SystemRoot& root, const std::string& dstPath,
                                      const std::string& exeFileName) {
  LaunchAgent agent;
  // The whole path is one argument, so spaces in it need no quoting. exeFileName must be relative,
  // because joining an absolute path would drop dstPath.
  agent.ProgramArguments = {(std::filesystem::path(dstPath) / exeFileName).string()};
  agent.WorkingFolder = dstPath;
  return std::make_unique<launchAgentApp>(std::move(agent), root);
}

}  // namespace

std::unique_ptr<autostartApp> initAutostartApp(const std::string& dstPath,
                                               const std::string& exeFileName) {
  return MakeApp(SystemRoot{}, dstPath, exeFileName);
}

AutostartInit initAutostartAppBelow(SystemRoot root) {
  // The root is captured by value, so the factory can outlive this call and build any number of
  // items.
  return [root = std::move(root)](const std::string& dstPath, const std::string& exeFileName) {
    return MakeApp(root, dstPath, exeFileName);
  };
}

}  // namespace tellora::plugin::deploy
