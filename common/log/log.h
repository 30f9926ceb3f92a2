// The structured logger shared by both programs.
//
// A process creates named instances with Create; any module reaches them through the
// registry (GetViaName, Get). Each call writes one entry: time, host, service, transaction
// ID, the caller's file and line, the level and the message, as one text line or one JSON
// object. Error and Fatal entries put their error code in front of the message; Fatal does
// not end the process.
//
//   auto log = tellora::log::Get();
//   log->Info(txn, "queued %d messages for %s", count, user);
//   log->Error(txn, "ConfigLoadFailed", "%v", error);
//
// The caller is taken from SourceLocation, captured by Format where the call is
// written. A helper that logs on behalf of its own caller takes
// `SourceLocation where = SourceLocation::current()` and passes it to the
// WithLevel families as their CallSite; the entry then names the helper's caller.
//
// Thread-safety: every operation may be called from any thread. Each instance's lock guards
// its configuration and writer; each entry reaches the writer in one Write call, so lines of
// concurrent entries never interleave. The registry has a lock of its own.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "common/error/source_location.h"
#include "common/format/format.h"
#include "common/log/config.h"
#include "common/log/context.h"
#include "common/log/level.h"
#include "common/log/writer.h"

namespace tellora::log {

struct Event;     // common/log/event.h
struct Settings;  // common/log/options.h
namespace internal {
class Sampler;
}  // namespace internal

// Changes a new instance made by Log::With; the factories are in common/log/options.h.
using Option = std::function<void(Settings&)>;

using Clock = std::function<std::chrono::system_clock::time_point()>;

// A message format plus the place that logged it.
struct Format {
  Format(const char* format, SourceLocation caller = SourceLocation::current())
      : text(format), where(caller) {}
  Format(std::string_view format, SourceLocation caller = SourceLocation::current())
      : text(format), where(caller) {}
  Format(const std::string& format, SourceLocation caller = SourceLocation::current())
      : text(format), where(caller) {}
  std::string_view text;
  SourceLocation where;
};

// The caller named by an entry of the WithLevel families.
struct CallSite {
  CallSite(SourceLocation caller) : where(caller) {}  // NOLINT: converts on purpose
  SourceLocation where;
};

// What an instance outside the registry is built with; empty fields take the system's.
struct Environment {
  Clock now;              // the system clock when empty
  std::string host_name;  // Hostname(config.Filler) when empty
};

class Log {
 public:
  // An instance writing to `writer`, not registered; Create is the usual way to make one.
  Log(Config config, std::shared_ptr<Writer> writer, Environment environment = {});
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  template <class... A>
  void Trace(std::string_view txn, Format format, const A&... args) {
    Emit(kTrace, txn, nullptr, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void Debug(std::string_view txn, Format format, const A&... args) {
    Emit(kDebug, txn, nullptr, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void Info(std::string_view txn, Format format, const A&... args) {
    Emit(kInfo, txn, nullptr, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void Warn(std::string_view txn, Format format, const A&... args) {
    Emit(kWarn, txn, nullptr, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void Error(std::string_view txn, std::string_view code, Format format, const A&... args) {
    Emit(kError, txn, nullptr, format.where, &code, format.text, args...);
  }
  template <class... A>
  void Fatal(std::string_view txn, std::string_view code, Format format, const A&... args) {
    Emit(kFatal, txn, nullptr, format.where, &code, format.text, args...);
  }

  // The C families: the request context instead of a transaction ID.
  template <class... A>
  void TraceC(const RequestContext& ctx, Format format, const A&... args) {
    Emit(kTrace, {}, &ctx, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void DebugC(const RequestContext& ctx, Format format, const A&... args) {
    Emit(kDebug, {}, &ctx, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void InfoC(const RequestContext& ctx, Format format, const A&... args) {
    Emit(kInfo, {}, &ctx, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void WarnC(const RequestContext& ctx, Format format, const A&... args) {
    Emit(kWarn, {}, &ctx, format.where, nullptr, format.text, args...);
  }
  template <class... A>
  void ErrorC(const RequestContext& ctx, std::string_view code, Format format, const A&... args) {
    Emit(kError, {}, &ctx, format.where, &code, format.text, args...);
  }
  template <class... A>
  void FatalC(const RequestContext& ctx, std::string_view code, Format format, const A&... args) {
    Emit(kFatal, {}, &ctx, format.where, &code, format.text, args...);
  }

  // The WithLevel families: the entry names `site` as its caller (see the top of this file).
  template <class... A>
  void TraceWithLevel(std::string_view txn, const CallSite& site, Format format, const A&... args) {
    Emit(kTrace, txn, nullptr, site.where, nullptr, format.text, args...);
  }
  template <class... A>
  void DebugWithLevel(std::string_view txn, const CallSite& site, Format format, const A&... args) {
    Emit(kDebug, txn, nullptr, site.where, nullptr, format.text, args...);
  }
  template <class... A>
  void InfoWithLevel(std::string_view txn, const CallSite& site, Format format, const A&... args) {
    Emit(kInfo, txn, nullptr, site.where, nullptr, format.text, args...);
  }
  template <class... A>
  void WarnWithLevel(std::string_view txn, const CallSite& site, Format format, const A&... args) {
    Emit(kWarn, txn, nullptr, site.where, nullptr, format.text, args...);
  }
  template <class... A>
  void ErrorWithLevel(std::string_view txn, const CallSite& site, std::string_view code,
                      Format format, const A&... args) {
    Emit(kError, txn, nullptr, site.where, &code, format.text, args...);
  }
  template <class... A>
  void FatalWithLevel(std::string_view txn, const CallSite& site, std::string_view code,
                      Format format, const A&... args) {
    Emit(kFatal, txn, nullptr, site.where, &code, format.text, args...);
  }

  // Writes `event` whatever the level; its own level text names the entry's level.
  void LogEvent(const RequestContext& ctx, const Event& event,
                SourceLocation where = SourceLocation::current());

  // The configured level; INFO when the configuration names none.
  LogLevel Level() const;

  std::shared_ptr<Writer> GetWriter() const;
  // Closes the current writer and installs `writer`, wrapped so that closing it does
  // nothing. JSON entries keep going to the output the instance was opened with.
  void SetWriter(std::shared_ptr<Writer> writer);

  // Flushes the output of JSON entries.
  void Sync();

  // A new instance with a copy of this one's configuration and the same writer, host,
  // service, event data and context, then each option applied in order.
  std::shared_ptr<Log> With(std::vector<Option> options) const;

  // A copy of the configuration, defaults included.
  Config GetConfig() const;

 private:
  friend struct Registry;

  Log(std::unique_ptr<Settings> settings, std::shared_ptr<Writer> writer,
      std::shared_ptr<Writer> json_output, std::shared_ptr<internal::Sampler> sampler);

  template <class... A>
  void Emit(const LogLevel& level, std::string_view txn, const RequestContext* ctx,
            const SourceLocation& where, const std::string_view* code, std::string_view format,
            const A&... args) {
    if (level.order > order_.load(std::memory_order_relaxed)) return;
    const std::array<fmt::Arg, sizeof...(A)> erased{fmt::Arg(args)...};
    Write(level, txn, ctx, where, code, format, erased);
  }

  void Write(const LogLevel& level, std::string_view txn, const RequestContext* ctx,
             const SourceLocation& where, const std::string_view* code, std::string_view format,
             std::span<const fmt::Arg> args);
  // Takes a new configuration in place and reopens the output (Update).
  void Reconfigure(Config config);

  std::atomic<int> order_;  // the configured level's order, read without the lock
  mutable std::mutex mu_;
  std::unique_ptr<Settings> settings_;          // guarded by mu_
  std::shared_ptr<Writer> writer_;              // guarded by mu_; text entries
  std::shared_ptr<Writer> json_output_;         // guarded by mu_; JSON entries
  std::shared_ptr<internal::Sampler> sampler_;  // guarded by mu_; JSON to a standard stream
};

using LogPtr = std::shared_ptr<Log>;

// Create may return both: an instance of that name already exists.
struct Created {
  LogPtr log;
  std::optional<tellora::Error> error;
};

// Makes and registers an instance; a taken name returns the existing instance and
// "LoggerAlreadyInitialized for name :: <name> and File :: <file>".
Created Create(const Config& config);

// Gives the named instance the new configuration in place (its host name stays), or
// creates it.
Created Update(const Config& config);

// The registered instance; an unregistered program file name gets a default instance and
// any other unregistered name fails with "logger with Name: <name> does not exist".
tellora::Result<LogPtr> GetViaName(std::string_view name);

// The instance named after the program file name (never null).
LogPtr Get();

}  // namespace tellora::log
