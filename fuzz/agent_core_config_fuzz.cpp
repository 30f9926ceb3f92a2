// The agent core configuration file, read beside the program as the plugin reads it, with the
// help-desk chat enabled so that a key in the file is decrypted and used. The passphrase file
// holds "fuzz-passphrase".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/config/agent_core.h"
#include "plugin/config/config.h"
#include "plugin/config/passphrase.h"

namespace tellora::fuzz {
namespace {

struct Fixture {
  ScratchFolder scratch;
  log::LogPtr log = FormattingLog();
  std::string program = (scratch.Path() / "plugin" / "bin" / "tellora-plugin").string();
  plugin::config::sConfig holder;

  Fixture() {
    std::filesystem::create_directories(scratch.Path() / "plugin" / "bin");
    std::filesystem::create_directories(scratch.Path() / "config");
    WriteFile(scratch.Path() / "plugin" / "bin" / plugin::config::kPassphraseFileName,
              "fuzz-passphrase");
    auto config = std::make_shared<plugin::config::Config>();
    config->TelloraTray.HelpDeskChat = true;
    holder.ReplaceConfig(config);
  }
};

}  // namespace
}  // namespace tellora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  static fuzz::Fixture fixture;
  fuzz::WriteFile(plugin::config::AgentCoreConfigPath(fixture.program), fuzz::AsText(data, size));
  auto config =
      plugin::config::ReadAgentCoreConfig(fixture.program, fixture.log, "txn", fixture.holder);
  // A value is built only from a key, and never holds the key's text.
  if (config && !config->GetHelpDeskChatAuth().empty() && config->PrivateKey.empty()) ::abort();
  return 0;
}
