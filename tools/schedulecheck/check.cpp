/*
 * Turns a schedule text into printed run times: parse it, settle the start, then step from run to
 * run. Errors leave through Failed, which pairs the message with exit status 1.
 */
#include "tools/schedulecheck/check.h"

#include "plugin/scheduler/schedule.h"
#include "tools/schedulecheck/rfc3339.h"

namespace tellora::tools::schedulecheck {

namespace {

namespace scheduler = plugin::scheduler;

int Failed(std::ostream& err, const std::string& text) {
  err << "error: " << text << "\n";
  return 1;
}

}  // namespace

int RunCheck(const CheckRequest& request, std::chrono::system_clock::time_point now,
             std::ostream& out, std::ostream& err) {
  auto parsed = scheduler::Parse(request.schedule);
  if (!parsed) return Failed(err, parsed.error().Text());
  if (request.from) {
    auto from = ParseRfc3339(*request.from);
    if (!from) return Failed(err, from.error().Text());
    now = *from;
  }
  // A given start has replaced `now` by this point, so schedule and search count from the same
  // instant.
  const scheduler::Schedule schedule = parsed->StartingAt(now);
  scheduler::Time after = now;
  for (int i = 0; i < request.count; ++i) {
    auto next = schedule.Next(after);
    // Runs already printed stay in `out`; the message then names the last of them.
    if (!next) {
      return Failed(err, "no run within " + std::to_string(scheduler::kSearchYears) +
                             " years after " + FormatRfc3339(after, schedule.Zone()));
    }
    out << FormatRfc3339(*next, schedule.Zone()) << "\n";
    after = *next;
  }
  return 0;
}

}  // namespace tellora::tools::schedulecheck
