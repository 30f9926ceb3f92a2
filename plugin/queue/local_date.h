// How the dates of a message payload become a validity window in seconds since 1970.
// Thread-safety: pure functions; time zones from the date library are immutable.
#pragma once

#include <cstdint>

#include "common/error/error.h"
#include "model/tellora/base_ui_message.h"

namespace date {
class time_zone;
}  // namespace date

namespace tellora::plugin::queue {

struct ValidityWindow {
  std::int64_t ValidFrom = 0;
  std::int64_t ValidTo = 0;

  bool operator==(const ValidityWindow&) const = default;
};

// Year 0 is an offset from `now`: hour × 3600 + minute × 60 (other fields ignored). Any
// other date is read with its own fields in `zone`, its offset dropped: "12:00+05:00" means
// 12:00 local time. In a daylight-saving overlap the earlier instant counts; a time in a gap
// reads as the end of the gap. A null `zone` reads the fields as UTC.
std::int64_t getLocalDate(const model::DateTime& date, std::int64_t now,
                          const date::time_zone* zone);

// No payload (a control event): [now, now + expirationTime]. Otherwise from the start date,
// or now without one, to the expiration date.
ValidityWindow parseMessageParameters(std::int64_t now, const model::BaseUIMessage* message,
                                      std::int64_t expirationTime, const date::time_zone* zone);

}  // namespace tellora::plugin::queue
