/*
 * Builds the plugin's working folder from the options and returns its layout. PrepareWorkDir
 * creates the root, writes the plugin configuration, links the program, optionally makes a
 * help-desk key, and writes the agent core configuration last, since that file contains the key.
 * The first failure ends the work, leaving whatever was already written.
 */
#include "tools/agentsim/workdir.h"

#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "plugin/config/passphrase.h"
#include "tools/agentsim/helpdesk_key.h"

namespace tellora::agentsim {

namespace fs = std::filesystem;

namespace {

Status WriteFile(const fs::path& path, std::string_view content, fs::perms perms) {
  std::error_code ec;
  // An error here is not checked: without the folder the stream cannot open, and the test below
  // reports it.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing flushes the buffer, so a late write error, such as a full disk, still shows in the
  // test that follows.
  out.close();
  if (!out) return Fail("cannot write " + path.string());
  fs::permissions(path, perms, ec);
  if (ec) return Fail("cannot set the mode of " + path.string() + ": " + ec.message());
  return {};
}

const fs::perms kReadable =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
const fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

Status LinkPlugin(const WorkDir& dir, const fs::path& program) {
  std::error_code ec;
  fs::path link = dir.root / dir.programPath;
  fs::create_directories(link.parent_path(), ec);
  // create_symlink fails on an existing name, so the link of an earlier run goes first. The target
  // is made absolute because a relative one would be resolved from plugin/bin, not from the
  // current folder.
  fs::remove(link, ec);
  fs::create_symlink(fs::absolute(program), link, ec);
  if (ec) return Fail("cannot link " + link.string() + ": " + ec.message());
  return {};
}

Result<nlohmann::json> ReadConfig(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path.string());
  // With exceptions turned off, malformed text yields a discarded value, which becomes a normal
  // failure below.
  nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
  if (config.is_discarded()) return Fail(path.string() + " is not JSON");
  return config;
}

}  // namespace

// An inner object needs both pairs of braces: {{"data", "/data"}} is an object, while {"data",
// "/data"} would be an array of two strings.
nlohmann::json DefaultPluginConfig(const std::string& logLevel, bool helpDeskChat) {
  return {
      {"pluginPath",
       {{"shutdown", "/shutdown"},
        {"refreshConfig", "/refreshConfig"},
        {"sendMessage", "/sendMessage"},
        {"closeNotification", "/closeNotification"}}},
      {"agentPath", {{"data", "/data"}}},
      {"brokerPath", {{"brokerErrorsPath", "/errors"}}},
      {"logLevel", logLevel},
      {"maxLogFileSizeInMB", 10},
      {"oldLogFileToKeep", 5},
      {"EnableSecDescOnNamedPipe", false},
      {"scheduler", {{"enable", false}, {"interval", "*/5 * * * *"}}},
      {"telloraTray",
       {{"MacOSDstPath", "tray"},
        {"exeFileName", "tellora-tray"},
        {"configFileName", "configuration.json"},
        {"zipFileName", "tellora-tray.zip"},
        {"messageQueueExpirationTime", 2592000},
        {"messageQueueSize", 100},
        {"addToAutorun", false},
        {"configSource", ""},
        {"helpDeskChat", helpDeskChat}}},
  };
}

Result<WorkDir> PrepareWorkDir(const WorkDirOptions& options) {
  WorkDir dir;
  std::error_code ec;
  fs::create_directories(options.root, ec);
  if (ec) return Fail("cannot create " + options.root.string() + ": " + ec.message());
  dir.root = fs::absolute(options.root);

  // A given file replaces the generated configuration entirely, so logLevel has no effect then,
  // and helpDeskChat only decides whether a key is written.
  if (options.configFile) {
    auto config = ReadConfig(*options.configFile);
    if (!config) return Fail(config.error());
    dir.config = *config;
  } else {
    dir.config = DefaultPluginConfig(options.logLevel, options.helpDeskChat);
  }
  if (auto written = WriteFile(dir.root / dir.configFile, dir.config.dump(2) + "\n", kReadable);
      !written) {
    return Fail(written.error());
  }
  if (auto linked = LinkPlugin(dir, options.pluginProgram); !linked) return Fail(linked.error());

  nlohmann::json core = {{"EndpointID", options.endpointId}, {"PrivateKey", ""}};
  if (options.helpDeskChat) {
    auto key = MakeHelpDeskKey();
    if (!key) return Fail(key.error());
    core["PrivateKey"] = key->pem;
    fs::path passphrase =
        (dir.root / dir.programPath).parent_path() / plugin::config::kPassphraseFileName;
    // No line break is added, unlike the JSON files, so the file holds exactly the passphrase.
    if (auto written = WriteFile(passphrase, key->passphrase, kOwnerOnly); !written) {
      return Fail(written.error());
    }
  }
  fs::path corePath = dir.root / "config" / "platform_agent_core_cfg.json";
  if (auto written = WriteFile(corePath, core.dump(2) + "\n", kReadable); !written) {
    return Fail(written.error());
  }
  return dir;
}

}  // namespace tellora::agentsim
