// The language and formats a user chose, for a program started in that user's session: the
// plugin runs without them, and a program started without LANG shows the C locale's times.
//
// Sources, the first that gives any variable wins whole (a user's choice is never mixed
// with the system's):
//   1. ~/.config/locale.conf, the user's own "NAME=value" file (written by some desktops'
//      region settings);
//   2. the desktop's account record, /var/lib/AccountsService/users/<name>: its Language
//      (LANG and LANGUAGE) and FormatsLocale (the formats' LC_ variables);
//   3. the system's /etc/locale.conf, then /etc/default/locale.
// Only LANG, LANGUAGE and the LC_ variables of a locale.conf (not LC_ALL) are taken, and only
// with values that look like locale names; anything else in a file is passed over. The plugin
// reads with the rights of root, so a file in the user's home is read only when it is a regular
// file the user owns, reached without a symbolic link anywhere below the home folder; a system
// file only as root's regular file itself. No file is read beyond 64 KiB, whatever its size
// said when it was opened.
// Stateless; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

// "NAME=value" texts in the order of the names above (LANG, LANGUAGE, LC_CTYPE, ...); empty
// when no source gives any. `root` is the file system's root ("/"; a folder in tests).
std::vector<std::string> userLocale(const UserSession& session, const std::string& root = "/");

// The locale assignments of one "NAME=value" file (shell-like: comments, blank lines, values
// in single or double quotes), as "NAME=value" texts in the order of the names above.
std::vector<std::string> localeAssignments(std::string_view text);

// The same from an account record's [User] section: Language as LANG and LANGUAGE,
// FormatsLocale as the formats' variables (LC_NUMERIC, LC_TIME, LC_MONETARY, LC_PAPER,
// LC_MEASUREMENT).
std::vector<std::string> accountRecordLocale(std::string_view text);

}  // namespace tellora::plugin::deploy::sessions
