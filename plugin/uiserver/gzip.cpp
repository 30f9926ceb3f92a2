/*
 * Passes a reply to the shared gzip::Zip and returns its result unchanged.
 */
#include "plugin/uiserver/gzip.h"

#include "common/gzip/gzip.h"

namespace tellora::plugin::uiserver {

Result<std::string> zipData(std::string_view data) { return gzip::Zip(data); }

}  // namespace tellora::plugin::uiserver
