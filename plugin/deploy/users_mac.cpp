/*
 * Finds the logged-in users in the output of "ps aux" and resolves account names through the
 * system's user database. Each output line is cut into blank-separated fields, and its owner is
 * taken when the command field ends with the login window's name. Neither path keeps state between
 * calls.
 */
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plugin/deploy/users.h"

namespace tellora::plugin::deploy {

namespace {

constexpr std::size_t kCommandColumn = 10;  // the 11th field of "ps aux"

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  // '\r' counts as blank, so "loginwindow" still ends the last field of a CRLF line.
  constexpr std::string_view kBlank = " \t\r\v\f";
  std::size_t start = line.find_first_not_of(kBlank);
  while (start != std::string_view::npos) {
    std::size_t end = line.find_first_of(kBlank, start);
    // When no blank follows, `end` is npos and substr cuts the huge count to the rest of the line.
    fields.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = line.find_first_not_of(kBlank, end);
  }
  return fields;
}

class systemAccounts : public userAccounts {
 public:
  Result<uid_t> LookupUid(const std::string& name) override {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report, hence the fallback. The size is only a
    // start: on ERANGE the buffer doubles, say from 16384 to 32768, and the lookup is repeated.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int failed = 0;
    while ((failed = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found)) ==
           ERANGE) {
      buffer.resize(buffer.size() * 2);
    }
    if (failed != 0) return Fail("user: lookup username " + name + ": " + std::strerror(failed));
    // getpwnam_r reports a missing account as success with a null result, so the error code alone
    // doesn't tell.
    if (found == nullptr) return Fail("user: unknown user " + name);
    return entry.pw_uid;
  }
};

}  // namespace

std::unique_ptr<userAccounts> systemUserAccounts() { return std::make_unique<systemAccounts>(); }

std::vector<std::string> loggedInUsersFromPs(std::string_view psOutput) {
  std::vector<std::string> users;
  while (!psOutput.empty()) {
    std::size_t end = psOutput.find('\n');
    std::vector<std::string_view> fields = Fields(psOutput.substr(0, end));
    psOutput = end == std::string_view::npos ? std::string_view() : psOutput.substr(end + 1);
    if (fields.size() > kCommandColumn && fields[kCommandColumn].ends_with("loginwindow")) {
      users.emplace_back(fields[0]);
    }
  }
  return users;
}

Result<std::vector<std::string>> getLoggedInUsers(const CommandRunner& runner) {
  Result<std::string> output = execCommand(runner, "ps", {"aux"});
  if (!output) return Fail(output.error());
  return loggedInUsersFromPs(*output);
}

}  // namespace tellora::plugin::deploy
