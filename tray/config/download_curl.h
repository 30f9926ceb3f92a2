// DownloadFile's work, done with libcurl. It lives in the download module, which the tray
// loads only when an icon is to be downloaded; tests link it directly.
// Thread-safety: as DownloadFile.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::tray::config {

// What DownloadFile promises (download.h).
Status CurlDownloadFile(const std::string& url, const std::string& fileName);

// The module's entry, found by name: stores CurlDownloadFile's result in `*result`.
using DownloadEntry = void (*)(const std::string& url, const std::string& fileName, Status* result);
inline constexpr char kDownloadEntry[] = "tellora_tray_download_file";

}  // namespace tellora::tray::config
