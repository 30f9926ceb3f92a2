/*
 * Hands out the process's log instances by name. Create reports a name already taken, Update
 * reconfigures that instance in place, and GetViaName creates nothing but the program's own
 * instance. Lookup and insertion happen under one hold of the registry's lock, so threads racing
 * for a new name end up with a single instance.
 */
#include <map>
#include <mutex>

#include "common/format/format.h"
#include "common/log/log.h"
#include "common/log/output.h"
#include "common/log/program.h"

namespace tellora::log {

// The process-wide map from instance name to instance.
struct Registry {
  std::mutex mu;
  std::map<std::string, LogPtr, std::less<>> logs;  // guarded by mu

  static Registry& Instance() {
    // Never destroyed: instances live until the process ends, and may log from other
    // objects' destructors.
    static Registry* registry = new Registry;
    return *registry;
  }

  // Requires mu.
  LogPtr CreateLocked(Config config) {
    internal::ApplyInstanceDefaults(config);
    auto writer = internal::OpenOutput(config);
    auto log = std::make_shared<Log>(config, std::move(writer));
    // Assignment would replace an instance of the same name, so callers look the name up first,
    // under the same lock.
    logs[config.Name] = log;
    return log;
  }

  static void Reconfigure(Log& log, Config config) { log.Reconfigure(std::move(config)); }
};

Created Create(const Config& config) {
  Config copy = config;
  // The lookup needs the completed name. CreateLocked applies the defaults again, so they must
  // leave a completed config as it is.
  internal::ApplyInstanceDefaults(copy);
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.mu);
  if (auto found = registry.logs.find(copy.Name); found != registry.logs.end()) {
    // The caller gets the existing instance along with the error and can go on logging to it,
    // under its old config.
    const std::string file = found->second->GetConfig().FileName;
    return {found->second,
            Error(fmt::Sprintf("LoggerAlreadyInitialized for name :: %s and File :: %s", copy.Name,
                               file))};
  }
  return {registry.CreateLocked(std::move(copy)), std::nullopt};
}

Created Update(const Config& config) {
  Config copy = config;
  if (copy.Name.empty()) copy.Name = util::ProgramFileName();
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.mu);
  auto found = registry.logs.find(copy.Name);
  if (found == registry.logs.end()) return {registry.CreateLocked(std::move(copy)), std::nullopt};
  Registry::Reconfigure(*found->second, std::move(copy));
  return {found->second, std::nullopt};
}

Result<LogPtr> GetViaName(std::string_view name) {
  const std::string program = util::ProgramFileName();
  const std::string wanted = name.empty() ? program : std::string(name);
  Registry& registry = Registry::Instance();
  std::lock_guard lock(registry.mu);
  if (auto found = registry.logs.find(wanted); found != registry.logs.end()) return found->second;
  if (wanted == program) return registry.CreateLocked(Config{});
  return Fail(fmt::Sprintf("logger with Name: %s does not exist", wanted));
}

LogPtr Get() {
  auto log = GetViaName("");
  return log ? *log : std::make_shared<Log>(Config{}, DiscardWriter());
}

namespace {

// Every process has an instance that writes nowhere, for modules that must not log.
const bool kDiscardLoggerCreated = [] {
  Config config;
  config.Name = "Discard-Logger";
  config.Destination = kDiscard;
  // Runs during static initialization, which works because Registry::Instance builds the registry
  // on first use.
  Create(config);
  return true;
}();

}  // namespace

}  // namespace tellora::log
