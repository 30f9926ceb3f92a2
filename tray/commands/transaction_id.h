// Transaction ids for the log lines of one command.
#pragma once

#include <string>

#include "common/uuid/uuid.h"

namespace tellora::tray::commands {

// A fresh random UUID; empty text in the unlikely case that the random source fails, since
// a missing id must not stop a command.
inline std::string newTransactionID() { return uuid::NewRandom().value_or(""); }

}  // namespace tellora::tray::commands
