/*
 * Chooses between a full installation, a replacement of the files and leaving the bundle alone,
 * then carries the choice out. installTelloraTray gathers the settings and the derived paths into
 * one Run; install looks at what is on the disk, asks compareVersions when the executable is
 * there, and passes the Run to installFully or replaceInstalled. Both end the tray's processes
 * before writing and call addToAutorun only once extraction has succeeded.
 */
#include "plugin/deploy/install.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/system/file_read.h"
#include "plugin/app/process_values.h"
#include "plugin/deploy/install_archive.h"
#include "plugin/deploy/install_fs.h"
#include "plugin/deploy/os_config.h"

namespace tellora::plugin::deploy {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr char kVersionName[] = "version";
// Longer version texts are never taken as equal, so a hostile entry can't fill the memory.
constexpr std::size_t kMaxVersionSize = 64 * 1024;

// One installation under way: its settings and the places they name.
struct Run {
  // Held by reference, so a Run must not outlive the Installation; it lives only for one
  // installTelloraTray call.
  const Installation& with;
  std::string txn;
  OSConfig os;
  std::string zip;
};

Result<std::string> readInstalledVersion(const std::string& dstPath) {
  const std::string path = joinPath(dstPath, kVersionName);
  return sys::ReadWholeFile(path, {.maxBytes = kMaxVersionSize});
}

Result<InstallResult> installFully(Run& in, bool dstMissing) {
  in.with.log.Info(in.txn, "InstallTelloraTray - performing full installation");
  if (dstMissing) {
    if (auto made = makeDirs(in.os.DstPath, kFolderMode); !made) {
      return Fail(Error::Wrap(made.error(), "os.MkdirAll(dstPath, 0755)"));
    }
  }
  (void)killProcesses(in.os.ExeFilePath, in.with.processes, in.with.manager, in.with.log);
  // With `true`, a failed entry deletes the whole destination, even one that existed before, so
  // the next run finds it missing and starts from scratch instead of comparing versions in a
  // half-written bundle.
  if (auto extracted = extractArchive(in.zip, in.os.DstPath, true); !extracted) {
    return Fail(extracted.error());
  }
  in.with.addToAutorun(in.with.log);
  return InstallResult::kInstalled;
}

Result<InstallResult> replaceInstalled(Run& in) {
  in.with.log.Info(in.txn, "InstallTelloraTray - replacing files");
  (void)killProcesses(in.os.ExeFilePath, in.with.processes, in.with.manager, in.with.log);
  if (auto replaced = replaceFiles(in.zip, in.os.DstPath, in.os.ExeFilePath); !replaced) {
    return Fail(replaced.error());
  }
  in.with.addToAutorun(in.with.log);
  // Must come after a successful extraction: the executable's ".bak" can be all that tells the
  // next run that a replacement was cut short.
  removeBakFiles(in.os.DstPath);
  return InstallResult::kUpdated;
}

Result<InstallResult> install(Run& in) {
  if (!checkFile(in.zip)) return Fail("installation ZIP file is missing");
  const std::string exe = joinPath(in.os.DstPath, in.os.ExeFilePath);
  const bool dstMissing = pathMissing(in.os.DstPath);
  // The executable counts as missing only when its ".bak" is missing too. With just
  // "MacOS/TelloraTray.bak" on the disk this is false, and the run goes on to replaceInstalled
  // without comparing versions.
  const bool exeMissing = pathMissing(exe) && pathMissing(exe + ".bak");
  if (dstMissing || exeMissing) return installFully(in, dstMissing);

  bool different = true;  // only the ".bak" is left: an earlier replacement was cut short
  if (!pathMissing(exe)) {
    auto compared = compareVersions(in.zip, in.os.DstPath);
    if (!compared) return Fail(Error::Wrap(compared.error(), "compareVersions"));
    different = *compared;
  }
  if (different) return replaceInstalled(in);
  // Called here too, so that an up-to-date tray whose login item is gone gets registered again.
  in.with.addToAutorun(in.with.log);
  return InstallResult::kCurrent;
}

}  // namespace

Result<InstallResult> installTelloraTray(const Installation& installation) {
  Run in{.with = installation,
         .txn = app::TransactionID(),
         .os = getOSConfig(installation.cfg.TelloraTray),
         .zip = joinPath(installation.baseFolder, installation.cfg.TelloraTray.ZipFileName)};
  in.with.log.Info(in.txn, "Started InstallTelloraTray");
  auto result = install(in);
  in.with.log.Info(in.txn, "Finished InstallTelloraTray");
  return result;
}

Status checkFile(const std::string& fileName) {
  if (pathMissing(fileName)) return Fail(fileName + " does not exist");
  return {};
}

Result<bool> compareVersions(const std::string& zipFileName, const std::string& dstPath) {
  auto archive = Archive::Open(zipFileName);
  if (!archive) return Fail(archive.error());
  const auto index = archive->Find(kVersionName);
  if (!index) return true;
  auto packed = archive->Read(*index, kMaxVersionSize);
  if (!packed) return Fail(packed.error());
  auto installed = readInstalledVersion(dstPath);
  if (!installed) {
    log::Get()->Error(app::TransactionID(), "compareVersions - ioutil.ReadAll", "%s",
                      installed.error().Text());
    return true;
  }
  // Read cuts a long entry to one byte over the limit: a 70000-byte version comes back as 65537
  // bytes, which is more than 65536 and so counts as different whatever the installed file holds.
  return packed->size() > kMaxVersionSize || *packed != *installed;
}

}  // namespace tellora::plugin::deploy
