// For the tests: a reader of desktop entries written from the format's rules alone, so
// that what the writer produces is checked by an independent reading. It knows the
// group and key lines, the string escapes and the Exec key's quoting and field codes.
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/error.h"

namespace tellora::plugin::deploy::test_support {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

inline bool isKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The keys of the "[Desktop Entry]" group in file order, values as written (escapes kept).
// An error for a line that is neither blank, comment, group header nor key, a key outside
// a group, a repeated key, or a file that does not start with that group.
inline Result<KeyValues> readDesktopEntryGroup(std::string_view text) {
  KeyValues keys;
  std::string group;
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return Fail("the last line has no line end");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    std::string where = "line " + std::to_string(number) + ": ";
    if (line.front() == '[') {
      if (line.back() != ']') return Fail(where + "unclosed group header");
      if (group.empty() && line != "[Desktop Entry]") return Fail(where + "first group is not it");
      group = line.substr(1, line.size() - 2);
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fail(where + "neither key nor group");
    if (group.empty()) return Fail(where + "key before the first group");
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (key.empty()) return Fail(where + "empty key");
    for (char c : key) {
      if (!isKeyCharacter(c)) return Fail(where + "bad key character");
    }
    if (group != "Desktop Entry") continue;
    for (const auto& [known, unused] : keys) {
      if (known == key) return Fail(where + "repeated key " + known);
    }
    keys.emplace_back(std::string(key), std::string(value));
  }
  if (group.empty()) return Fail("no group");
  return keys;
}

// A string value with its escapes (\s \n \t \r \\) undone.
inline Result<std::string> unescapeString(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    if (++i == value.size()) return Fail("value ends in a lone backslash");
    switch (value[i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        return Fail(std::string("unknown escape \\") + value[i]);
    }
  }
  return text;
}

// The arguments of an Exec value whose string escapes are already undone: quotes removed,
// then "%%" turned into "%". Any other field code, a reserved character outside quotes or
// a stray backslash inside them is an error, as none of them may come from a plain path.
inline Result<std::vector<std::string>> execArguments(std::string_view command) {
  constexpr std::string_view kReserved = "\t\n\"'\\><~|&;$*?#()`";
  std::vector<std::string> quotedArguments;
  std::size_t i = 0;
  while (i < command.size()) {
    if (command[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (command[i] == '"') {
      for (++i;; ++i) {
        if (i == command.size()) return Fail("unclosed quote");
        if (command[i] == '"') break;
        if (command[i] == '\\') {
          if (++i == command.size() ||
              std::string_view("\"`$\\").find(command[i]) == std::string_view::npos) {
            return Fail("backslash before a character that needs none");
          }
        } else if (std::string_view("\"`$").find(command[i]) != std::string_view::npos) {
          return Fail("unescaped character inside quotes");
        }
        argument += command[i];
      }
      if (++i < command.size() && command[i] != ' ') return Fail("text right after a quote");
    } else {
      for (; i < command.size() && command[i] != ' '; ++i) {
        if (kReserved.find(command[i]) != std::string_view::npos) {
          return Fail(std::string("reserved character outside quotes: ") + command[i]);
        }
        argument += command[i];
      }
    }
    quotedArguments.push_back(std::move(argument));
  }
  std::vector<std::string> arguments;
  for (const std::string& quoted : quotedArguments) {
    std::string argument;
    for (std::size_t j = 0; j < quoted.size(); ++j) {
      if (quoted[j] == '%') {
        if (j + 1 == quoted.size() || quoted[j + 1] != '%') return Fail("field code in " + quoted);
        ++j;
      }
      argument += quoted[j];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace tellora::plugin::deploy::test_support
