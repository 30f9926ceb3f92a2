// Which language the tray speaks: the user's preferences, read from the environment as
// gettext reads them, matched against the translations the tray ships.
//
// Thread-safety: pure functions, callable from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tellora::tray::language {

// The language of the source texts: spoken whatever translations are shipped.
inline constexpr std::string_view kSourceLanguage = "en";

// Reads one environment variable; null when it is not set.
using Environment = std::function<const char*(const char* name)>;

// The user's languages, most preferred first, as "language" or "language_TERRITORY" ("de",
// "pt_BR"; a locale's codeset and modifier are dropped). LANGUAGE, a colon-separated list,
// comes ahead of the locale: the first set of LC_ALL, LC_MESSAGES and LANG. A locale of "C" or
// "POSIX" asks for the source language, and then LANGUAGE is ignored, as gettext does.
std::vector<std::string> PreferredLanguages(const Environment& environment);

// The first of `preferred` that the tray speaks: the source language or one of `translated`
// (codes as above). "de_AT" is met by "de_AT", then by "de". The source language when none is.
std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& translated);

}  // namespace tellora::tray::language
