/*
 * Wraps the date library's zone lookups, turning their exceptions into errors. The zones returned
 * belong to the library's database and must not be deleted.
 */
#include "common/system/time_zone.h"

#include <date/tz.h>

#include <exception>
#include <string>

namespace tellora::sys {

Result<const date::time_zone*> ZoneNamed(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (const std::exception& e) {
    return Fail("time zone " + std::string(name) + " unknown: " + e.what());
  }
}

Result<const date::time_zone*> LocalZone() {
  try {
    return date::current_zone();
  } catch (const std::exception& e) {
    return Fail(std::string("local time zone unknown: ") + e.what());
  }
}

}  // namespace tellora::sys
