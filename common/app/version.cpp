/*
 * Builds the version record from the program's metadata and writes it as one JSON object.
 * WriteVersion chains CreateVersion and EncodeVersion, so a metadata error is returned before
 * anything reaches the stream. The overloads without a metadata argument pass in the result of
 * GetMetadata.
 */
#include "common/app/version.h"

#include <nlohmann/json.hpp>

namespace tellora::app {

Result<Version> CreateVersion(const MetadataResult& result) {
  if (!result.status) return Fail(result.status.error());
  const Metadata& metadata = result.metadata;
  // LastModifiedOn is not set below, so it stays the zero time and is encoded as
  // 0001-01-01T00:00:00Z.
  Version version;
  version.Name = metadata.StringFileInfo.Filename;
  version.FileVersion = metadata.FixedFileInfo.FileVersion.String();
  version.ProductVersion = metadata.StringFileInfo.ProductVersion;
  version.BuildSHA = metadata.BuildSHA;
  version.CompiledOn = metadata.CompiledOn;
  version.RunningSince = metadata.RunningSince;
  return version;
}

Result<Version> CreateVersion() { return CreateVersion(GetMetadata()); }

std::string EncodeVersion(const Version& version) {
  // ordered_json keeps the insertion order; plain json would sort the keys by name. The order of
  // these assignments is therefore the output order.
  nlohmann::ordered_json json;
  json["name"] = version.Name;
  json["file_version"] = version.FileVersion;
  json["product_version"] = version.ProductVersion;
  json["lastModifiedOn"] = FormatRfc3339(version.LastModifiedOn);
  json["build_sha"] = version.BuildSHA;
  json["compiled_on"] = FormatRfc3339(version.CompiledOn);
  json["running_since"] = FormatRfc3339(version.RunningSince);
  // Texts that are not UTF-8 are replaced rather than failing the whole record.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Status WriteVersion(const MetadataResult& metadata, std::ostream& writer) {
  auto version = CreateVersion(metadata);
  if (!version) return Fail(version.error());
  const std::string text = EncodeVersion(*version);
  writer.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushing before the check lets a failure that shows up when buffered output is pushed out be
  // reported too.
  writer.flush();
  if (!writer) return Fail("write version: output stream failed");
  return {};
}

Status WriteVersion(std::ostream& writer) { return WriteVersion(GetMetadata(), writer); }

}  // namespace tellora::app
