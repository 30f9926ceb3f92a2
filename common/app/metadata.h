// The program's version metadata: build-time values plus the version record kept in the
// repository. GetMetadata builds it once and keeps it for the life of the process; it is
// safe from any thread. BuildMetadata is the pure core, for other values and clocks.
#pragma once

#include <ostream>
#include <string>

#include "common/app/build_values.h"
#include "common/app/timestamp.h"
#include "common/error/error.h"

namespace tellora::app {

struct SymanticVersion {
  int Major = 0;  // "major"
  int Minor = 0;  // "minor"
  int Patch = 0;  // "patch"
  int Build = 0;  // "build"
  // "2.1.0.37"
  std::string String() const;
  bool operator==(const SymanticVersion&) const = default;
};

struct FixedFileInfo {
  SymanticVersion FileVersion;     // "FileVersion"
  SymanticVersion ProductVersion;  // "ProductVersion"
  std::string FileType;            // "FileType"
  bool operator==(const FixedFileInfo&) const = default;
};

struct StringFileInfo {
  std::string Description;     // "FileDescription"
  std::string Copyright;       // "LegalCopyright"
  std::string Filename;        // "OriginalFilename"
  std::string ProductVersion;  // "ProductVersion"
  std::string ProductName;     // "ProductName"
  bool operator==(const StringFileInfo&) const = default;
};

struct Metadata {
  app::FixedFileInfo FixedFileInfo;    // "FixedFileInfo"
  app::StringFileInfo StringFileInfo;  // "StringFileInfo"
  Timestamp RunningSince;              // "RunningSince"
  Timestamp CompiledOn;                // "CompiledOn"
  std::string BuildSHA;                // "BuildSHA"
  bool operator==(const Metadata&) const = default;
};

// The record is usable even when `status` holds the error of decoding VersionInfo.
struct MetadataResult {
  Metadata metadata;
  Status status;
};

// Builds the record from `values` at time `now`. A CompiledOn that does not parse is reported
// as one line on `notes` and replaced by `now`.
MetadataResult BuildMetadata(const BuildValues& values, Timestamp now, std::ostream& notes);

// Overwrites the fields that `json` names; an empty or malformed text is an error.
Status DecodeMetadata(std::string_view json, Metadata& into);

// The process-wide record, from CompiledBuildValues, with notes on standard output.
const MetadataResult& GetMetadata();

}  // namespace tellora::app
