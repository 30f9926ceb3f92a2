// Runs the real plugin program, alone or under the agent simulator, and checks
// what an agent sees: exit statuses, the logger connection and the log file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>

#include "common/testing/testing.h"

namespace {

namespace fs = std::filesystem;

using ::tellora::testing::ReadText;

const fs::path kBin = TELLORA_BIN_DIR;

// Each test has a scratch folder of its own as the program's working directory. Relative names
// such as cfg.json and plugin.log land there, and tests do not see each other's files.
class PluginRun : public testing::Test {
 protected:
  // Runs `command` in the test folder; returns its exit status, output in output_.
  int Run(const std::string& command) {
    // The redirection belongs to the command after the cd, so output.txt is written in the test
    // folder, and each call replaces the output of the one before.
    std::string line = "cd '" + dir_.string() + "' && " + command + " > output.txt 2>&1";
    int raw = std::system(line.c_str());
    output_ = ReadText(dir_ / "output.txt");
    // std::system returns a wait status, from which the exit status must be unpacked. The -1 lies
    // outside the range 0 to 255 of real exit statuses, so it cannot be mistaken for one.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // Moves on by one character after a match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  void WriteConfig(const std::string& text) { folder_.Write("cfg.json", text); }

  ::tellora::testing::ScratchFolder folder_;
  // Declared after folder_, from which it is initialized.
  fs::path dir_ = folder_.Path();
  std::string output_;
};

TEST_F(PluginRun, VersionPrintsTheVersionRecord) {
  EXPECT_EQ(Run("'" + (kBin / "tellora-plugin").string() + "' Version"), 0);
  // Checks only how the record begins, so a new version number does not break the test.
  EXPECT_TRUE(
      std::regex_search(output_, std::regex(R"(^\{"name":"tellora-plugin","file_version")")))
      << output_;
}

TEST_F(PluginRun, HelpCommandAndOptionPrintTheUsageAndSucceed) {
  for (const std::string help : {"help", "--help", "-h"}) {
    EXPECT_EQ(Run("'" + (kBin / "tellora-plugin").string() + "' " + help), 0) << output_;
    EXPECT_NE(output_.find("Usage: tellora-plugin"), std::string::npos) << help << ": " << output_;
    // A help word must not reach the main action, which would try to load a configuration.
    EXPECT_EQ(output_.find("ConfigLoadFailed"), std::string::npos) << output_;
  }
}

TEST_F(PluginRun, MissingConfigurationEndsWithStatusOne) {
  std::string plugin = (kBin / "tellora-plugin").string();
  // The configuration is loaded before a socket is dialled, so the socket names need not exist for
  // this status.
  EXPECT_EQ(Run("'" + plugin + "' missing.json plugin.log a2p.sock p2a.sock logger.sock"), 1);
  std::string log = ReadText(dir_ / "plugin.log");
  EXPECT_NE(log.find(" ERROR  ConfigLoadFailed failed to load config with error: "),
            std::string::npos)
      << log;
}

TEST_F(PluginRun, NoLoggerSocketEndsWithStatusZeroAndAppInitFailed) {
  // An empty object is enough to get past the configuration load. The run then fails at
  // logger.sock, on which nothing listens, and main turns that error into status 0.
  WriteConfig("{}");
  std::string plugin = (kBin / "tellora-plugin").string();
  EXPECT_EQ(Run("'" + plugin + "' cfg.json plugin.log a2p.sock p2a.sock logger.sock"), 0);
  std::string log = ReadText(dir_ / "plugin.log");
  EXPECT_NE(log.find(" ERROR  AppInitFailed error in initializing app with error "),
            std::string::npos)
      << log;
}

TEST_F(PluginRun, UnderTheAgentItServesUntilAShutdownAndKeepsItsQueue) {
  std::string sim = "'" + (kBin / "tellora-agent-sim").string() + "' --work-dir work ";
  // The steps put one message before the interrupt and one after it, with a short pause for the
  // signal to take effect. The interrupt sets the stop flag, but only the shutdown may end the
  // server.
  ASSERT_EQ(Run(sim + "--help-desk-chat 'send-message --id m1 --text Hello' reload "
                      "'send-raw --path /nowhere' interrupt 'sleep 0.2' "
                      "'send-message --id m2 --text Again' 'shutdown --reason test' wait-exit"),
            0)
      << output_;
  EXPECT_NE(output_.find("logger socket: plugin connected"), std::string::npos) << output_;
  EXPECT_EQ(Count(output_, "\n  SENT\n"), 2) << "answered before and after the interrupt";
  EXPECT_NE(output_.find("\n  RELOADED\n"), std::string::npos) << output_;
  EXPECT_NE(output_.find("HTTP/1.1 404 Not Found"), std::string::npos) << output_;
  EXPECT_NE(output_.find("\n  STOP NOW\n"), std::string::npos) << output_;
  EXPECT_NE(output_.find("plugin exited with status 0"), std::string::npos) << output_;
  EXPECT_NE(output_.find("logger socket: plugin closed its connection"), std::string::npos)
      << output_;
  // The socket file is expected to remain after the plugin has exited.
  EXPECT_TRUE(fs::is_socket(dir_ / "work" / "agent-to-plugin.sock"));

  std::string log = ReadText(dir_ / "work" / "log" / "tellora_plugin.log");
  // The time and the source line are matched by pattern. The line break after executeMain tells
  // this entry from executeMainPipe.
  const std::regex line(
      R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6} \S+ TELLORA-PLUGIN tellora-plugin src/main_action\.cpp:\d+: INFO   executeMain\n)");
  EXPECT_TRUE(std::regex_search(log, line)) << log;
  EXPECT_NE(log.find("INFO   executeMainPipe\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("getPublicKey"), std::string::npos) << log;  // the help-desk key was accepted
  // The mask keeps the nine permission bits, which must be exactly read and write for the owner,
  // mode 0600.
  EXPECT_EQ(fs::status(dir_ / "work" / "log" / "tellora_plugin.log").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A restart brings the queue back from its file.
  for (int run = 0; run < 2; ++run) {
    std::string queue = ReadText(dir_ / "work" / "telloraMq.json");
    EXPECT_NE(queue.find(R"("id": "m1")"), std::string::npos) << queue;
    EXPECT_NE(queue.find(R"("id": "m2")"), std::string::npos) << queue;
    // The first pass checks the file that the run above left, then starts the plugin again without
    // sending a message. The second pass finds m1 and m2 only if the restart did not lose them.
    if (run == 0) {
      ASSERT_EQ(Run(sim + "shutdown wait-exit"), 0) << output_;
    }
  }
}

}  // namespace
