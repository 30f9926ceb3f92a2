// Fetching one file over HTTP or HTTPS.
// Thread-safety: may be called from any thread; every call has its own connection.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::tray::config {

// GETs `url`, following redirects, with no overall time limit. Only when the final
// answer has status 200 is `fileName` created or truncated (0666 before the
// file-creation mask) and the body written into it. Errors: the request's error;
// "unexpected status code <code>", leaving the file as it was; the file's open or
// write error.
Status DownloadFile(const std::string& url, const std::string& fileName);

}  // namespace tellora::tray::config
