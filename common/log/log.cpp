/*
 * Builds log entries and hands them to a writer. Write and LogEvent lay out the line under the
 * instance's lock, because the layouts point into the settings, then copy the writer pointer and
 * write after unlocking. Text entries go to `writer_` and JSON entries to `json_output_`; both
 * start as the same output and part when SetWriter replaces the first. `order_` repeats the
 * configured level for the check made without the lock, so code that changes the level has to
 * store it again.
 */
#include "common/log/log.h"

#include "common/log/event.h"
#include "common/log/layout.h"
#include "common/log/options.h"
#include "common/log/output.h"
#include "common/log/program.h"
#include "common/log/sampler.h"

namespace tellora::log {

namespace {

Service ServiceFrom(const Config& c) {
  // The values are positional and must follow the field order of Service.
  return {c.ServiceName.empty() ? util::ProgramFileName() : c.ServiceName,
          c.ServiceVersion,
          c.ServiceOwner,
          c.BuildNumber,
          c.CommitSHA,
          c.BuildVersion,
          c.CurrentEnvironment};
}

// JSON entries to a standard stream are sampled; those to a file or nowhere are not.
std::shared_ptr<internal::Sampler> SamplerFor(const Config& config) {
  const Destination& destination = Effective(config.Destination);
  // Without a sampler Write admits every entry. An unset destination counts as FILE here and so
  // gets none.
  if (!internal::IsJson(config) || destination == kFile || destination == kDiscard) return {};
  return std::make_shared<internal::Sampler>();
}

std::string Trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

}  // namespace

Log::Log(Config config, std::shared_ptr<Writer> writer, Environment environment)
    : settings_(std::make_unique<Settings>()) {
  // Comes first, since the host, service, sampler and level below are all taken from the completed
  // configuration.
  internal::ApplyInstanceDefaults(config);
  Settings& s = *settings_;
  s.host.Name =
      environment.host_name.empty() ? util::Hostname(config.Filler) : environment.host_name;
  s.service = ServiceFrom(config);
  s.now = environment.now ? environment.now : [] { return std::chrono::system_clock::now(); };
  // `config` is moved from here on; later steps read `s.config`.
  s.config = std::move(config);
  writer_ = writer ? std::move(writer) : DiscardWriter();
  json_output_ = writer_;
  sampler_ = SamplerFor(s.config);
  order_.store(Effective(s.config.LogLevel).order);
}

Log::Log(std::unique_ptr<Settings> settings, std::shared_ptr<Writer> writer,
         std::shared_ptr<Writer> json_output, std::shared_ptr<internal::Sampler> sampler)
    : settings_(std::move(settings)),
      writer_(std::move(writer)),
      json_output_(std::move(json_output)),
      sampler_(std::move(sampler)) {
  order_.store(Effective(settings_->config.LogLevel).order);
}

// Defined here because Settings is only declared in the header, and unique_ptr needs the complete
// type to delete it.
Log::~Log() = default;

void Log::Write(const LogLevel& level, std::string_view txn, const RequestContext* ctx,
                const SourceLocation& where, const std::string_view* code, std::string_view format,
                std::span<const fmt::Arg> args) {
  // The code joins the format, so "%v" with 3 under code X1 reads "X1 3".
  const std::string message =
      code == nullptr ? fmt::FormatArgs(format, args)
                      : fmt::FormatArgs(std::string(*code) + " " + std::string(format), args);
  std::string line;
  std::shared_ptr<Writer> out;
  {
    std::lock_guard lock(mu_);
    const Settings& s = *settings_;
    const auto now = s.now();
    if (internal::IsJson(s.config)) {
      if (sampler_ && !sampler_->Admit(level.order, now)) return;
      Event event;
      event.Date = now;
      event.LogLevel = Trimmed(level.name);
      event.Message = message;
      // The context of the call wins over the one set on the instance; with neither, the pointer
      // is null.
      const RequestContext* context = ctx != nullptr ? ctx : s.context ? &*s.context : nullptr;
      const Resource resource = ResourceFrom(context, txn);
      line = internal::JsonLine({where, &event, &s.event_data, &s.host, &s.service, &resource});
      out = json_output_;
    } else {
      line =
          internal::TextLine({now, s.host.Name, s.service.Name, txn, where, level.name, message});
      // The copied pointer keeps the writer alive if another thread replaces it before the write
      // below. As the lock is released first, concurrent entries may arrive in a different order
      // than their times.
      out = writer_;
    }
  }
  (void)out->Write(line);  // a failed write loses the entry
}

// Unlike Write, this asks neither the level nor the sampler. In the text layout the whole content
// becomes the message as JSON, and the line starts with the current time even if the event has a
// date of its own.
void Log::LogEvent(const RequestContext& ctx, const Event& event, SourceLocation where) {
  std::string line;
  std::shared_ptr<Writer> out;
  {
    std::lock_guard lock(mu_);
    const Settings& s = *settings_;
    const auto now = s.now();
    LogContent content{event, ResourceFrom(&ctx, "")};
    // A date equal to the epoch counts as not set.
    if (content.Event.Date == std::chrono::system_clock::time_point{}) content.Event.Date = now;
    if (internal::IsJson(s.config)) {
      line = internal::JsonLine(
          {where, &content.Event, &s.event_data, &s.host, &s.service, &content.Resource});
      out = json_output_;
    } else {
      const std::string message = internal::PlainJson(content);
      line = internal::TextLine(
          {now, s.host.Name, s.service.Name, "", where, content.Event.LogLevel, message});
      out = writer_;
    }
  }
  (void)out->Write(line);
}

LogLevel Log::Level() const {
  std::lock_guard lock(mu_);
  // The level is copied before the lock is released, so no reference into the settings gets out.
  return Effective(settings_->config.LogLevel);
}

std::shared_ptr<Writer> Log::GetWriter() const {
  std::lock_guard lock(mu_);
  return writer_;
}

void Log::SetWriter(std::shared_ptr<Writer> writer) {
  std::lock_guard lock(mu_);
  (void)writer_->Close();
  // Through KeepOpen, the Close in a later SetWriter or Reconfigure does not reach the caller's
  // writer.
  writer_ = KeepOpen(writer ? std::move(writer) : DiscardWriter());
}

void Log::Sync() {
  std::shared_ptr<Writer> out;
  {
    std::lock_guard lock(mu_);
    // Flushing happens outside the lock, so a slow output does not block entries being laid out.
    out = json_output_;
  }
  (void)out->Sync();
}

std::shared_ptr<Log> Log::With(std::vector<Option> options) const {
  std::lock_guard lock(mu_);
  // The options change this copy and leave the instance itself as it was. They run with its lock
  // held, so an option must not call back into the instance.
  auto settings = std::make_unique<Settings>(*settings_);
  for (const Option& option : options) {
    // Calling an empty std::function would throw.
    if (option) option(*settings);
  }
  // Uses new because make_shared cannot reach the private constructor, which derives `order_` from
  // the settings as the options left them.
  return std::shared_ptr<Log>(new Log(std::move(settings), writer_, json_output_, sampler_));
}

Config Log::GetConfig() const {
  std::lock_guard lock(mu_);
  return settings_->config;
}

void Log::Reconfigure(Config config) {
  // The old output is closed before the new one opens, which matters when both name the same file.
  // The service is read before `config` is moved; clock, host, event data and context stay. Until
  // the last line stores the new order, other threads still filter by the old level.
  std::lock_guard lock(mu_);
  (void)writer_->Close();
  writer_ = internal::OpenOutput(config);
  json_output_ = writer_;
  settings_->service = ServiceFrom(config);
  settings_->config = std::move(config);
  sampler_ = SamplerFor(settings_->config);
  order_.store(Effective(settings_->config.LogLevel).order);
}

}  // namespace tellora::log
