// Opening an instance's output from its configuration.
#pragma once

#include <memory>

#include "common/log/config.h"
#include "common/log/writer.h"

namespace tellora::log::internal {

// Writes the defaults of the file name and the size, age and backup limits into `config`
// and returns the writer of its destination.
std::shared_ptr<Writer> OpenOutput(Config& config);

// The defaults every instance applies to its configuration: format, name, filler and
// service name.
void ApplyInstanceDefaults(Config& config);

// True when the configuration selects the JSON layout.
bool IsJson(const Config& config);

}  // namespace tellora::log::internal
