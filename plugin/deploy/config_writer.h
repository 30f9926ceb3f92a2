// The tray's configuration file inside its bundle, written from the tray section's ConfigSource:
// standard Base64 (with padding) of a gzip stream whose content is the file, byte for byte. An
// empty ConfigSource deletes the file; the file's presence is what tells the plugin that the tray
// is wanted. Thread-safety: decodeBase64, unzipData and decode are pure; createTrayConfig is run by
// one task at a time (concurrent writers of the one file race, the last rename wins).
#pragma once

#include <string>
#include <string_view>

#include "common/error/error.h"
#include "common/log/log.h"
#include "plugin/config/model.h"

namespace tellora::plugin::deploy {

// Writes the file of `cfg`'s tray (permission bits 0644, replacing any old one whole) or
// deletes it. Content that can't be decoded is logged as "DecodeConfigFailed" and leaves the old
// file as it was.
Status createTrayConfig(const config::Config& cfg, log::Log& log);

// Whether the file of `cfg`'s tray exists (can be examined).
bool trayConfigExists(const config::Config& cfg);

// Base64 with the standard alphabet and padding; line breaks are skipped. Errors read
// "illegal base64 data at input byte <offset>".
Result<std::string> decodeBase64(std::string_view text);

// The content of a gzip stream (gzip::Unzip).
Result<std::string> unzipData(std::string_view data);

// Base64, then gzip; logs each step's start to `log`.
Result<std::string> decode(std::string_view encoded, log::Log& log);

}  // namespace tellora::plugin::deploy
