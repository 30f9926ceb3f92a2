// The status icon file, loaded as the tray loads it, with the headless codec (our own PNG
// check) and with Qt's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "tray/headless/png_check.h"
#include "tray/qt/image_codec.h"
#include "tray/ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  static fuzz::ScratchFolder scratch;
  static const log::LogPtr log = fuzz::FormattingLog();
  static const auto headless = tray::headless::StructuralImageCodec();
  static const auto qt = tray::qt::QtImageCodec();
  const std::string file = (scratch.Path() / "icon").string();
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  (void)tray::ui::loadIcon(file, *headless, *log, "txn");
  auto png = tray::ui::loadIcon(file, *qt, *log, "txn");
  // An icon file converted by Qt must come out as a PNG our own check accepts.
  const bool converted = size <= 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0;
  if (png && converted && !tray::headless::CheckPngStructure(*png)) ::abort();
  return 0;
}
