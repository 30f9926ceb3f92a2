#include "plugin/deploy/sessions/user_locale.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>

#include "common/system/file_read.h"
#include "common/system/open_beneath.h"

namespace tellora::plugin::deploy::sessions {

namespace {

// The variables a locale.conf may set, in the order they are given out.
constexpr std::array<std::string_view, 14> kNames = {
    "LANG",       "LANGUAGE",     "LC_CTYPE",       "LC_NUMERIC",       "LC_TIME",
    "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",         "LC_NAME",
    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

// The variables an account record's formats setting stands for.
constexpr std::array<std::string_view, 5> kFormatNames = {"LC_NUMERIC", "LC_TIME", "LC_MONETARY",
                                                          "LC_PAPER", "LC_MEASUREMENT"};

// Files we read are small; anything larger is not one of them, whatever its size said when
// it was opened (its owner may grow it in the meantime).
constexpr std::size_t kMaxFileSize = 64 * 1024;
constexpr std::size_t kMaxValueSize = 100;

// A locale name ("de_DE.UTF-8", "sr_RS@latin", "C.UTF-8") or, for LANGUAGE, a list of them
// separated by colons. Nothing that could mean more to a program than a locale.
bool LooksLikeLocale(std::string_view name, std::string_view value) {
  if (value.empty() || value.size() > kMaxValueSize) return false;
  return std::all_of(value.begin(), value.end(), [name](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '@' || c == '-' || c == '+' || (c == ':' && name == "LANGUAGE");
  });
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A value as a shell reads a simple one: quotes around the whole of it are dropped.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Each line of `text`, without the white space around it, in order.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    visit(Trim(text.substr(0, end)));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
}

// The "NAME=value" lines of `text`, in the file's order; a later line for a name wins.
template <typename Visit>
void ForEachAssignment(std::string_view text, Visit visit) {
  ForEachLine(text, [&](std::string_view line) {
    if (line.starts_with("export ")) line = Trim(line.substr(7));
    const auto equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) return;
    visit(line.substr(0, equals), Unquote(Trim(line.substr(equals + 1))));
  });
}

using Values = std::array<std::optional<std::string>, kNames.size()>;

void Set(Values& values, std::string_view name, std::string_view value) {
  const auto at = std::find(kNames.begin(), kNames.end(), name);
  if (at != kNames.end() && LooksLikeLocale(name, value)) {
    values[static_cast<std::size_t>(at - kNames.begin())] = std::string(value);
  }
}

std::vector<std::string> Assignments(const Values& values) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (values[i]) out.push_back(std::string(kNames[i]) + "=" + *values[i]);
  }
  return out;
}

// The file `opened` if it is a regular file of `owner`'s, and no larger than any locale file.
std::optional<std::string> ReadOwnedFile(Result<sys::UniqueFd> opened, const std::string& path,
                                         uid_t owner) {
  if (!opened) return std::nullopt;
  struct stat facts {};
  if (::fstat(opened->Get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != owner) {
    return std::nullopt;
  }
  Result<std::string> text = sys::ReadToEnd(*opened, path, kMaxFileSize);
  return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

// The user's own locale.conf. Below the home folder everything is the user's to change, so no
// link is followed there; the home folder's own path is the user database's, root's to set.
std::optional<std::string> ReadUsersFile(const std::string& home, uid_t user) {
  const std::string relative = ".config/locale.conf";
  return ReadOwnedFile(sys::OpenBeneath(home, relative), home + "/" + relative, user);
}

// A system file: root's, at the path the system gives it.
std::optional<std::string> ReadSystemFile(const std::string& path) {
  return ReadOwnedFile(sys::OpenForReading(path, sys::FileKind::kRegular), path, 0);
}

}  // namespace

std::vector<std::string> localeAssignments(std::string_view text) {
  Values values;
  ForEachAssignment(
      text, [&](std::string_view name, std::string_view value) { Set(values, name, value); });
  return Assignments(values);
}

std::vector<std::string> accountRecordLocale(std::string_view text) {
  Values values;
  bool inUser = false;
  ForEachLine(text, [&](std::string_view line) {
    if (line.starts_with('[')) {
      inUser = line == "[User]";
      return;
    }
    const auto equals = line.find('=');
    if (!inUser || equals == std::string_view::npos) return;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key == "Language" && LooksLikeLocale("LANG", value)) {
      Set(values, "LANG", value);
      // The language list names languages, not encodings: "de_DE.UTF-8" is "de_DE" there,
      // "sr_RS.UTF-8@latin" is "sr_RS@latin".
      std::string language(value);
      if (const auto dot = language.find('.'); dot != std::string::npos) {
        language.erase(dot, language.find('@', dot) - dot);
      }
      Set(values, "LANGUAGE", language);
    } else if (key == "FormatsLocale") {
      for (std::string_view name : kFormatNames) Set(values, name, value);
    }
  });
  return Assignments(values);
}

std::vector<std::string> userLocale(const UserSession& session, const std::string& root) {
  const std::string base = root.ends_with('/') ? root : root + "/";
  if (!session.home.empty()) {
    std::string home = session.home.starts_with('/') ? session.home.substr(1) : session.home;
    if (auto text = ReadUsersFile(base + home, session.uid)) {
      if (auto found = localeAssignments(*text); !found.empty()) return found;
    }
  }
  if (!session.user.empty() && session.user.find('/') == std::string::npos) {
    if (auto text = ReadSystemFile(base + "var/lib/AccountsService/users/" + session.user)) {
      if (auto found = accountRecordLocale(*text); !found.empty()) return found;
    }
  }
  for (const char* system : {"etc/locale.conf", "etc/default/locale"}) {
    if (auto text = ReadSystemFile(base + system)) {
      if (auto found = localeAssignments(*text); !found.empty()) return found;
    }
  }
  return {};
}

}  // namespace tellora::plugin::deploy::sessions
