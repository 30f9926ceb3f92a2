// The tray's install archive, extracted into a scratch folder. Whatever the archive names, the
// harness checks that nothing appears outside the target folder: the scratch folder must hold
// only the archive and the target afterwards, and its parent nothing new.
#include <cstddef>
#include <cstdint>
#include <set>

#include "fuzz/fuzz_support.h"
#include "plugin/deploy/install.h"

namespace {

namespace fs = std::filesystem;

std::set<fs::path> Listing(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  if (size == 0) return 0;
  // The scratch folder sits in a folder of its own, so that its parent can be watched too.
  static fuzz::ScratchFolder outer;
  static const fs::path scratch = outer.Path() / "work";
  static const fs::path target = scratch / "Tellora Tray.app";
  static const fs::path zip = scratch / "tray.zip";
  fs::remove_all(scratch);
  fs::create_directories(target);
  fuzz::WriteFile(zip, fuzz::AsText(data, size));

  (void)plugin::deploy::compareVersions(zip.string(), target.string());
  (void)plugin::deploy::extractArchive(zip.string(), target.string(), data[0] % 2 == 0);

  const std::set<fs::path> expected{"work"};
  if (Listing(outer.Path()) != expected) ::abort();
  for (const fs::path& name : Listing(scratch)) {
    if (name != "tray.zip" && name != target.filename()) ::abort();
  }
  if (!fs::exists(target)) return 0;  // removed after a failure, as asked
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (fs::is_symlink(entry.symlink_status())) ::abort();  // extraction makes no links
  }
  return 0;
}
