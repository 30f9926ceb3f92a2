// The command-line frame of the plugin: runs the main action, or the "Version" command that
// prints the version record as JSON when it is the first argument. Options come before the
// first positional argument; parsing them is CLI11's: "--help"/"-h" and the "help" command
// print the usage and succeed, an unknown option beginning with a dash fails with CLI11's
// message.
// Not reentrant: one run per call; the frame keeps no state between calls.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/app/metadata.h"
#include "common/app/version.h"
#include "common/error/error.h"

namespace tellora::app {

// The main action; takes the positional arguments left after option parsing.
using Execute = std::function<Status(const std::vector<std::string>& positionals)>;

// Where the frame writes: usage and version texts go to `out`; `closeOut` runs after the
// version JSON was written, so that its reader sees the end of the output.
struct Console {
  std::ostream* out;
  std::function<void()> closeOut;
};

// Runs `args` (args[0] is the program path) in a frame described by `metadata`; returns the
// parse error, the version command's error or what `execute` returned.
Status Run(const MetadataResult& metadata, const std::vector<std::string>& args,
           const Execute& execute, const Console& console);

// Run with GetMetadata, the process's own argument list and standard output.
Status Create(const Execute& execute);

}  // namespace tellora::app
