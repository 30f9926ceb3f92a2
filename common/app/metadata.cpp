/*
 * Builds the version record in layers: values of the build and the clock first, then the JSON
 * version record on top. The DecodeFields overloads tie JSON keys to members, and from_json lets
 * times be read like other values. GetMetadata keeps one result for the whole process.
 */
#include "common/app/metadata.h"

#include <iostream>

#include "common/json/decode.h"

namespace tellora::app {

// Times in the version record are RFC 3339 texts; a null leaves the field as it is.
void from_json(const json::Json& value, Timestamp& time) {
  if (value.is_null()) return;
  if (!value.is_string()) {
    // There is no return value to carry an error, so a bad time is reported by throwing the JSON
    // library's own exceptions.
    throw json::Json::type_error::create(302, "time must be a string", &value);
  }
  auto parsed = ParseRfc3339(value.get_ref<const std::string&>());
  if (!parsed) throw json::Json::other_error::create(501, parsed.error().Text(), &value);
  time = *parsed;
}

void DecodeFields(json::Decoder& d, SymanticVersion& v) {
  d.Field("major", v.Major).Field("minor", v.Minor).Field("patch", v.Patch).Field("build", v.Build);
}

void DecodeFields(json::Decoder& d, FixedFileInfo& f) {
  d.Field("FileVersion", f.FileVersion)
      .Field("ProductVersion", f.ProductVersion)
      .Field("FileType", f.FileType);
}

void DecodeFields(json::Decoder& d, StringFileInfo& s) {
  d.Field("FileDescription", s.Description)
      .Field("LegalCopyright", s.Copyright)
      .Field("OriginalFilename", s.Filename)
      .Field("ProductVersion", s.ProductVersion)
      .Field("ProductName", s.ProductName);
}

void DecodeFields(json::Decoder& d, Metadata& m) {
  d.Field("FixedFileInfo", m.FixedFileInfo)
      .Field("StringFileInfo", m.StringFileInfo)
      .Field("RunningSince", m.RunningSince)
      .Field("CompiledOn", m.CompiledOn)
      .Field("BuildSHA", m.BuildSHA);
}

std::string SymanticVersion::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch) + "." +
         std::to_string(Build);
}

Status DecodeMetadata(std::string_view text, Metadata& into) { return json::Decode(text, into); }

MetadataResult BuildMetadata(const BuildValues& values, Timestamp now, std::ostream& notes) {
  MetadataResult result;
  auto compiledOn = ParseRfc1123Z(values.CompiledOn);
  if (!compiledOn) notes << compiledOn.error().Text() << '\n';
  result.metadata.RunningSince = now;
  result.metadata.BuildSHA = values.BuildCommitSHA;
  result.metadata.CompiledOn = compiledOn ? *compiledOn : now;
  // Decoding comes last so that the fields named in the version record win over the defaults set
  // above.
  result.status = DecodeMetadata(values.VersionInfo, result.metadata);
  return result;
}

const MetadataResult& GetMetadata() {
  // A local static is initialized once, even with several threads calling. RunningSince is
  // therefore the time of the first call.
  static const MetadataResult metadata = BuildMetadata(
      CompiledBuildValues(), Timestamp::From(std::chrono::system_clock::now()), std::cout);
  return metadata;
}

}  // namespace tellora::app
