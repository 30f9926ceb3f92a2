// The tray's configuration file, loaded as the tray loads it. Icons named by web address are
// "downloaded" by a fake that checks where they would be saved: always a file directly in the
// resource folder.
#include <cstddef>
#include <cstdint>

#include "common/format/format.h"
#include "fuzz/fuzz_support.h"
#include "tray/config/load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  namespace fs = std::filesystem;
  static fuzz::ScratchFolder scratch;
  static const log::LogPtr log = fuzz::FormattingLog();
  static const fs::path resources = scratch.Path() / "resources";
  fs::create_directories(resources);
  const fs::path file = scratch.Path() / "configuration.json";
  fuzz::WriteFile(file, fuzz::AsText(data, size));

  auto download = [](const std::string&, const std::string& fileName) -> Status {
    const fs::path target(fileName);
    const std::string name = target.filename().string();
    if (target.parent_path() != resources || name.empty() || name == "." || name == "..") ::abort();
    return Fail("no downloads while fuzzing");
  };
  auto loaded = tray::config::loadConfiguration(resources.string(), file.string(), log, download);
  if (loaded) (void)fmt::Sprintf("%+v %v", *loaded, *loaded);
  return 0;
}
