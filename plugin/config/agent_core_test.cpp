#include "plugin/config/agent_core.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plugin/config/passphrase.h"
#include "plugin/config/test_support.h"

namespace tellora::plugin::config {
namespace {

using ::tellora::testing::CapturingWriter;
using ::tellora::testing::TestLog;
using test_support::kPassphrase;
using test_support::Logged;
using test_support::ScratchDir;
using test_support::SharedRsaKey;

TEST(AgentCoreConfigPath, TwoFoldersAboveTheProgramFolderCleaned) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/opt/quenlo/plugins/tellora/tellora-plugin",
       "/opt/quenlo/config/platform_agent_core_cfg.json"},
      {"/opt/a/../b/./bin/tellora-plugin", "/opt/config/platform_agent_core_cfg.json"},
      {"tellora-plugin", "../../config/platform_agent_core_cfg.json"},
      {"./bin/tellora-plugin", "../config/platform_agent_core_cfg.json"},
      {"/tellora-plugin", "/config/platform_agent_core_cfg.json"},
  };
  for (const auto& [program, want] : cases) {
    EXPECT_EQ(AgentCoreConfigPath(program).string(), want) << program;
  }
}

std::string AgentCoreJson(const std::string& endpoint, const std::string& pem) {
  nlohmann::json core = {{"EndpointID", endpoint}, {"PrivateKey", pem}, {"Other", 1}};
  return core.dump();
}

class ReadAgentCore : public ::testing::Test {
 protected:
  // The program sits two folders below the one holding config/.
  std::string Program() const { return (dir.path() / "plugins/tellora/tellora-plugin").string(); }
  std::string CorePath() const {
    return (dir.path() / "config/platform_agent_core_cfg.json").string();
  }

  void WriteCore(const std::string& content) {
    dir.Write("config/platform_agent_core_cfg.json", content);
  }
  void WritePassphrase(const std::string& content) {
    dir.Write(std::filesystem::path("plugins/tellora") / kPassphraseFileName, content);
  }
  void EnableHelpDeskChat() {
    Config config;
    config.TelloraTray.HelpDeskChat = true;
    holder.ReplaceConfig(std::make_shared<const Config>(config));
  }
  std::optional<AgentCoreConfig> Read() {
    return ReadAgentCoreConfig(Program(), TestLog::Make(writer), "txn", holder);
  }

  ScratchDir dir;
  std::shared_ptr<CapturingWriter> writer = std::make_shared<CapturingWriter>();
  sConfig holder;
};

TEST_F(ReadAgentCore, MissingFileGivesNothing) {
  EXPECT_FALSE(Read());
  EXPECT_TRUE(Logged(*writer, "ERROR",
                     "ReadAgentCoreConfig file open (" + CorePath() + ") failed: open " +
                         CorePath() + ": No such file or directory"))
      << writer->All();
}

TEST_F(ReadAgentCore, UndecodableFileGivesNothing) {
  for (std::string content : {"{\"EndpointID\": 7}", "{\"EndpointID\": "}) {
    WriteCore(content);
    EXPECT_FALSE(Read()) << content;
  }
  EXPECT_TRUE(Logged(*writer, "ERROR",
                     "ReadAgentCoreConfig reading configuration from JSON (" + CorePath() +
                         ") failed: cannot decode number into field EndpointID of type text"))
      << writer->All();
  EXPECT_TRUE(Logged(*writer, "ERROR",
                     "ReadAgentCoreConfig reading configuration from JSON (" + CorePath() +
                         ") failed: malformed JSON"))
      << writer->All();
}

TEST_F(ReadAgentCore, HelpDeskChatOffLeavesTheKeyUntouched) {
  WriteCore(AgentCoreJson("endpoint-1", SharedRsaKey().pem));
  WritePassphrase(kPassphrase);
  auto core = Read();
  ASSERT_TRUE(core);
  EXPECT_EQ(core->EndpointID, "endpoint-1");
  EXPECT_EQ(core->PrivateKey, SharedRsaKey().pem);
  EXPECT_EQ(core->GetHelpDeskChatAuth(), "");
  EXPECT_TRUE(
      Logged(*writer, "DEBUG",
             "AgentCore configuration has been read from JSON (" + CorePath() + ") successfully"));
  EXPECT_FALSE(Logged(*writer, "ERROR", "")) << writer->All();
}

TEST_F(ReadAgentCore, HelpDeskChatOnBuildsTheValueWithThePassphraseFile) {
  WriteCore(AgentCoreJson("endpoint-1", SharedRsaKey().pem));
  WritePassphrase(std::string(kPassphrase) + "\n");
  EnableHelpDeskChat();
  auto core = Read();
  ASSERT_TRUE(core);
  auto plain = DecryptWithPrivateKey(SharedRsaKey().key.get(), core->GetHelpDeskChatAuth());
  ASSERT_TRUE(plain) << plain.error().Text() << writer->All();
  EXPECT_EQ(*plain, "endpoint-1");
}

TEST_F(ReadAgentCore, UnusablePassphraseFileLeavesTheValueEmpty) {
  WriteCore(AgentCoreJson("endpoint-1", SharedRsaKey().pem));
  EnableHelpDeskChat();
  auto passphraseFile = (dir.path() / "plugins/tellora" / kPassphraseFileName).string();

  auto missing = Read();
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->GetHelpDeskChatAuth(), "");
  EXPECT_TRUE(Logged(
      *writer, "ERROR",
      "getPublicKey help-desk chat passphrase file (" + passphraseFile + ") can't be opened"))
      << writer->All();

  dir.Write(std::filesystem::path("plugins/tellora") / kPassphraseFileName, kPassphrase,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  auto shared = Read();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetHelpDeskChatAuth(), "");
  EXPECT_TRUE(Logged(*writer, "ERROR", "is readable or writable by group or others"));
  EXPECT_EQ(writer->All().find(kPassphrase), std::string::npos);
}

TEST(BuildHelpDeskChatAuth, FailuresAreLoggedUnderTheirStepAndLeaveTheValueEmpty) {
  struct Case {
    std::string name;
    std::string pem;
    std::string endpoint;
    std::string entry;
  };
  const std::string pem = SharedRsaKey().pem;
  const std::vector<Case> cases = {
      {"second PEM block", pem + pem, "endpoint-1",
       "getPublicKey failed to decode PEM block containing private key"},
      {"no key", "", "endpoint-1",
       "getPublicKey failed to decode PEM block containing private key"},
      {"identity too long for the key", pem, std::string(200, 'e'),
       "encodeWithPublicKey RSA-OAEP encryption failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto writer = std::make_shared<CapturingWriter>();
    AgentCoreConfig core;
    core.EndpointID = c.endpoint;
    core.PrivateKey = c.pem;
    core.BuildHelpDeskChatAuth(TestLog::Make(writer), "txn", kPassphrase);
    EXPECT_EQ(core.GetHelpDeskChatAuth(), "");
    EXPECT_TRUE(Logged(*writer, "ERROR", c.entry)) << writer->All();
  }
}

}  // namespace
}  // namespace tellora::plugin::config
