/*
 * Turns locale settings into an ordered list of language names and picks one the tray has texts
 * for. PreferredLanguages reads the variables, LanguageOfLocale reduces each value to a plain name
 * or an empty string, and AddOnce drops empty names and repeats. ChooseLanguage can then match
 * that list against the shipped translations.
 */
#include "tray/language/languages.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tellora::tray::language {

namespace {

// "de_AT.UTF-8@euro" -> "de_AT"; "" for what is no language name (e.g. "C", "../x").
std::string LanguageOfLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = locale.find('_');
  const std::string_view code = locale.substr(0, underscore);
  const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (code.size() < 2 || code.size() > 3 || !std::all_of(code.begin(), code.end(), isLower)) {
    return "";
  }
  if (underscore == std::string_view::npos) return std::string(code);
  const std::string_view territory = locale.substr(underscore + 1);
  const auto isTerritoryChar = [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c));
  };
  // A malformed territory costs only itself: it_it still yields it.
  if (territory.size() < 2 || territory.size() > 3 ||
      !std::all_of(territory.begin(), territory.end(), isTerritoryChar)) {
    return std::string(code);
  }
  return std::string(locale);
}

// Callers cannot tell an unset variable from an empty one. The view borrows the string the
// environment returned, which must stay valid while further variables are read.
std::string_view Variable(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value ? std::string_view(value) : std::string_view();
}

void AddOnce(std::vector<std::string>& languages, std::string language) {
  if (language.empty()) return;
  if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
    languages.push_back(std::move(language));
  }
}

}  // namespace

std::vector<std::string> PreferredLanguages(const Environment& environment) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Variable(environment, name);
    // An empty value counts as unset, so an empty LC_ALL lets LANG decide.
    if (!locale.empty()) break;
  }
  if (locale == "C" || locale.starts_with("C.") || locale == "POSIX") {
    return {std::string(kSourceLanguage)};
  }
  std::vector<std::string> languages;
  std::string_view list = Variable(environment, "LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    AddOnce(languages, LanguageOfLocale(list.substr(0, colon)));
    // The last entry needs its own case: npos + 1 wraps to 0, and the same list would be walked
    // again without end.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  AddOnce(languages, LanguageOfLocale(locale));
  return languages;
}

std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& translated) {
  const auto speaks = [&](const std::string& language) {
    return language == kSourceLanguage ||
           std::find(translated.begin(), translated.end(), language) != translated.end();
  };
  for (const std::string& language : preferred) {
    if (speaks(language)) return language;
    // The bare code is tried before the next preference: with fr and de shipped, the list ru,
    // fr_CA, de gives fr. A name without an underscore stays whole here.
    const std::string code = language.substr(0, language.find('_'));
    if (speaks(code)) return code;
  }
  return std::string(kSourceLanguage);
}

}  // namespace tellora::tray::language
