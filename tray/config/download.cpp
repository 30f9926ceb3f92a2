/*
 * Hands each download to the module that holds the libcurl code; a failed load becomes the
 * download's error.
 */
#include "tray/config/download.h"

#include "tray/config/download_curl.h"
#include "tray/modules/module.h"

namespace tellora::tray::config {

Status DownloadFile(const std::string& url, const std::string& fileName) {
  auto entry = modules::LoadModuleSymbol(modules::kDownloadModule, kDownloadEntry);
  if (!entry) return Fail(entry.error());
  Status result;
  // The looked-up symbol carries no type; download_module.cpp asserts at compile time that the
  // entry matches DownloadEntry.
  reinterpret_cast<DownloadEntry> (*entry)(url, fileName, &result);
  return result;
}

}  // namespace tellora::tray::config
