// The record the "Version" command prints, and its JSON form. Pure functions over a metadata
// record, plus wrappers over the process-wide one (GetMetadata); safe from any thread.
#pragma once

#include <ostream>
#include <string>

#include "common/app/metadata.h"
#include "common/app/timestamp.h"
#include "common/error/error.h"

namespace tellora::app {

// JSON keys in this order; stored in the columns "component_name", "component_version",
// "product_version", "lastmodifiedon", "build_sha", "compiled_on", "running_since".
struct Version {
  std::string Name;            // "name"
  std::string FileVersion;     // "file_version"
  std::string ProductVersion;  // "product_version"
  Timestamp LastModifiedOn;    // "lastModifiedOn"; always the zero time
  std::string BuildSHA;        // "build_sha"
  Timestamp CompiledOn;        // "compiled_on"
  Timestamp RunningSince;      // "running_since"
  bool operator==(const Version&) const = default;
};

// Fails with the metadata's decoding error, if it has one.
Result<Version> CreateVersion(const MetadataResult& metadata);
Result<Version> CreateVersion();

// Compact JSON, one line without a line break.
std::string EncodeVersion(const Version& version);

// Writes the version JSON in one write.
Status WriteVersion(const MetadataResult& metadata, std::ostream& writer);
Status WriteVersion(std::ostream& writer);

}  // namespace tellora::app
