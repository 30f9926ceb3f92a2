/*
 * Supplies the system clock in the forms the queue needs: a replaceable TimeSource for validity
 * decisions, plain milliseconds, and events stamped at creation.
 */
#include "plugin/queue/clock.h"

#include <chrono>

#include "plugin/queue/message_queue.h"

namespace tellora::plugin::queue {

namespace {

using std::chrono::system_clock;

class SystemTimeSource : public TimeSource {
 public:
  system_clock::time_point Now() const override { return system_clock::now(); }
};

}  // namespace

std::shared_ptr<TimeSource> DefaultTimeSource() { return std::make_shared<SystemTimeSource>(); }

std::int64_t SystemMillis() {
  return std::chrono::floor<std::chrono::milliseconds>(system_clock::now())
      .time_since_epoch()
      .count();
}

model::UIEvent NewEventWithTime(const std::string& name) {
  // One reading serves both stamps, so they can't disagree about the second: 1900000000999 ms is
  // stored as the date and "1900000000" as "created".
  const auto now = system_clock::now();
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
  model::UIEvent event;
  event.Name = name;
  event.Date = millis;
  event.Parameters = model::TextMap{{"created", std::to_string(seconds)}};
  return event;
}

}  // namespace tellora::plugin::queue
