// The download module's one entry (download_curl.h).
#include <type_traits>

#include "tray/config/download_curl.h"

// C linkage keeps the symbol's name unmangled, so it can be found as kDownloadEntry.
extern "C" __attribute__((visibility("default"))) void tellora_tray_download_file(
    const std::string& url, const std::string& fileName, tellora::Status* result) {
  *result = tellora::tray::config::CurlDownloadFile(url, fileName);
}

// DownloadFile casts the symbol to DownloadEntry, so a differing signature must stop the build.
static_assert(
    std::is_same_v<decltype(&tellora_tray_download_file), tellora::tray::config::DownloadEntry>);
