// The plugin configuration file, read as the plugin reads it at start and on reload.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugin/config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  static fuzz::ScratchFolder scratch;
  static const log::LogPtr log = fuzz::FormattingLog();
  const std::string path = (scratch.Path() / "tellora_plugin_config.json").string();
  fuzz::WriteFile(path, fuzz::AsText(data, size));
  plugin::config::sConfig holder;
  auto loaded = plugin::config::LoadConfig(path, log, "txn", holder);
  if (loaded) {
    if (*loaded != holder.Get()) ::abort();
    if (!plugin::config::ReloadConfig(log, "txn", holder)) ::abort();  // same file, same result
  }
  return 0;
}
