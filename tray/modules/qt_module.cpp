/*
 * Looks up the Qt module's entry points by name, calls them and wraps the results in owning
 * pointers.
 */
#include "tray/modules/qt_module.h"

#include "tray/modules/module.h"

namespace tellora::tray::modules {

Result<std::unique_ptr<window::WindowLayer>> LoadQtWindowLayer(int& argc, char** argv) {
  auto entry = LoadModuleSymbol(kQtModule, kQtLayerEntry);
  if (!entry) return Fail(entry.error());
  // The cast is unchecked: QtLayerEntry must match the function in the module exactly.
  return std::unique_ptr<window::WindowLayer>(reinterpret_cast<QtLayerEntry>(*entry)(&argc, argv));
}

Result<std::unique_ptr<window::ImageCodec>> LoadQtImageCodec() {
  auto entry = LoadModuleSymbol(kQtModule, kQtCodecEntry);
  if (!entry) return Fail(entry.error());
  return std::unique_ptr<window::ImageCodec>(reinterpret_cast<QtCodecEntry>(*entry)());
}

}  // namespace tellora::tray::modules
