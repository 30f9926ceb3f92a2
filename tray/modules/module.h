// Parts of the tray kept in loadable modules, so that a tray that never shows a window or
// downloads an icon never maps Qt, the desktop's libraries or libcurl and their many
// libraries. A module is looked
// for beside the running program, then in the bundle's "Frameworks" folder next to it.
//
// Thread-safety: LoadModuleSymbol may be called from any thread. Modules stay loaded until
// the process ends.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::tray::modules {

// The module files, as the build names them.
inline constexpr char kQtModule[] = "libtellora-tray-qt.so";
inline constexpr char kDownloadModule[] = "libtellora-tray-download.so";
inline constexpr char kQuietModule[] = "libtellora-tray-quiet.so";

// The address of `symbol` in the module `fileName`, loading the module on first use. An
// error names the file and the loader's reason.
Result<void*> LoadModuleSymbol(const std::string& fileName, const char* symbol);

}  // namespace tellora::tray::modules
