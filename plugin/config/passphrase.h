// The help-desk chat passphrase: a deployment setting kept out of the source.
// It lives in a file owned by the account the plugin runs as and readable by
// that owner only; its content, less one trailing line break, is the
// passphrase. Callers must never log the value.
// Stateless; safe from any thread.
#pragma once

#include <filesystem>
#include <string>

#include "common/error/error.h"

namespace tellora::plugin::config {

// The file's name, in the plugin's program directory.
inline constexpr char kPassphraseFileName[] = "helpdesk_chat_passphrase";

// The passphrase held in `file`. Errors name the file, never its content: the
// file is missing or unreadable, a symbolic link, not a regular file, owned by
// another account than the process's effective one, readable or writable by
// group or others, larger than 64 KiB, or empty.
Result<std::string> ReadPassphraseFile(const std::filesystem::path& file);

}  // namespace tellora::plugin::config
