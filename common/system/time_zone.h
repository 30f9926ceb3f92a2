// Looking time zones up in the system's time zone database, as values instead of exceptions.
// Safe from any thread.
#pragma once

#include <string_view>

#include "common/error/error.h"

namespace date {
class time_zone;
}  // namespace date

namespace tellora::sys {

// The zone named `name`, such as "Europe/Berlin"; an error "time zone <name> unknown: ..."
// when the database has no such zone (or can't be read).
Result<const date::time_zone*> ZoneNamed(std::string_view name);

// The computer's own zone; an error "local time zone unknown: ..." when it can't be told.
Result<const date::time_zone*> LocalZone();

}  // namespace tellora::sys
