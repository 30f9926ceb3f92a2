/*
 * Keeps the program path and host name in one record behind a mutex, each filled when first asked
 * for. The file and folder names are cut from the path as text, without looking at the disk.
 */
#include "common/log/program.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>

#include "common/log/program_name.h"

namespace tellora::util {

namespace {

struct ProgramFacts {
  std::mutex mu;
  std::optional<std::string> path;  // guarded by mu
  std::optional<std::string> host;  // guarded by mu
};

// Built on first use, so it also works for callers that run during static initialization.
ProgramFacts& Facts() {
  static ProgramFacts facts;
  return facts;
}

std::string ProgramPath() {
  auto& facts = Facts();
  std::lock_guard lock(facts.mu);
  if (!facts.path) facts.path = internal::SystemProgramPath();
  return *facts.path;
}

}  // namespace

void SetProgramPath(std::string_view argv0) {
  auto& facts = Facts();
  std::lock_guard lock(facts.mu);
  facts.path = std::string(argv0);
}

std::string ProgramFileName() {
  const std::string path = ProgramPath();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For example, "/opt/app" gives "/opt", "/app" gives "/" and "app" gives "".
std::string ProgramDirectory() {
  const std::string path = ProgramPath();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Hostname(std::string_view fallback) {
  auto& facts = Facts();
  std::lock_guard lock(facts.mu);
  if (!facts.host) {
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte stays zero, so a name cut short is still terminated. The fallback is not
    // stored.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::string(fallback);
    facts.host = name;
  }
  return *facts.host;
}

}  // namespace tellora::util
