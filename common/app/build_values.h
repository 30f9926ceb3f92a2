// The values fixed when the program is built; each is empty when the build did not set it.
// CompiledBuildValues is defined by the generated source of the tellora_buildinfo library.
#pragma once

#include <string>

namespace tellora::app {

struct BuildValues {
  std::string BuildCommitSHA;  // the commit of the build, 40 hexadecimal characters
  std::string CompiledOn;      // build time, RFC 1123 with a numeric zone
  std::string VersionInfo;     // JSON text of a Metadata record
};

const BuildValues& CompiledBuildValues();

}  // namespace tellora::app
