/*
 * Looks for a module file in two folders, maps it with dlopen and hands back the address of one
 * symbol. Load failures are gathered, so the second folder still gets its turn; a missing symbol
 * in a module that did load ends the search.
 */
#include "tray/modules/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "common/system/executable.h"

namespace tellora::tray::modules {

namespace {

namespace fs = std::filesystem;

std::string LoaderError() {
  // dlerror clears the message it returns, so call this once per failure.
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown loader error";
}

Result<fs::path> ProgramFolder() {
  const std::optional<std::string> program = sys::ExecutablePath();
  if (!program) return Fail("cannot find the running program");
  return fs::path(*program).parent_path();
}

}  // namespace

Result<void*> LoadModuleSymbol(const std::string& fileName, const char* symbol) {
  auto folder = ProgramFolder();
  if (!folder) return Fail(folder.error());
  std::string reasons;
  // For a program in /opt/app/bin: /opt/app/bin, then /opt/app/Frameworks.
  for (const fs::path& candidate :
       {*folder / fileName, folder->parent_path() / "Frameworks" / fileName}) {
    std::error_code error;
    if (!fs::exists(candidate, error)) continue;
    // Local binding: the module's copies of our shared code stay its own.
    void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reasons += "; " + LoaderError();
      continue;
    }
    ::dlerror();
    // The dlerror call before this drops any stale message, so LoaderError speaks of this lookup.
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) return Fail(candidate.string() + ": " + LoaderError());
    return address;
  }
  if (!reasons.empty()) return Fail("module " + fileName + " could not be loaded" + reasons);
  return Fail("module " + fileName + " not found beside " + folder->string());
}

}  // namespace tellora::tray::modules
