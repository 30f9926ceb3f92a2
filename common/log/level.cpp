/*
 * Converts levels and destinations to JSON strings and back. Reading dumps the JSON value to raw
 * text, normalizes it and compares it with the quoted `value` of the constants; writing first
 * replaces an unset or out-of-range value through Effective, then strips the quotes, which the
 * JSON library adds again.
 */
#include "common/log/level.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace tellora::log {

namespace {

// Trims outside the quotes only: a blank within them stays and prevents a match.
std::string Normalized(std::string_view raw) {
  // isspace is undefined for negative char values, hence the cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!raw.empty() && blank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && blank(raw.back())) raw.remove_suffix(1);
  std::string out(raw);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// "\"INFO\"" -> "INFO"
std::string Unquoted(const std::string& value) {
  return value.size() >= 2 ? value.substr(1, value.size() - 2) : value;
}

}  // namespace

std::string LogLevel::String() const { return Unquoted(Effective(*this).value); }

std::string Destination::String() const { return Unquoted(Effective(*this).value); }

// The name decides, not the order, because a default LogLevel shares order 0 with kOff. The result
// may refer to the argument, so it must not outlive it.
const LogLevel& Effective(const LogLevel& level) { return level.name.empty() ? kInfo : level; }

LogLevel ParseLevel(std::string_view raw_json) {
  const std::string wanted = Normalized(raw_json);
  for (const LogLevel* level : {&kOff, &kFatal, &kError, &kWarn, &kInfo, &kDebug, &kTrace}) {
    if (level->value == wanted) return *level;
  }
  return kInfo;
}

const Destination& Effective(const Destination& destination) {
  return destination.order >= kFile.order && destination.order <= kDiscard.order ? destination
                                                                                 : kFile;
}

Destination ParseDestination(std::string_view raw_json) {
  const std::string wanted = Normalized(raw_json);
  for (const Destination* destination : {&kFile, &kStdout, &kStderr, &kDiscard}) {
    if (destination->value == wanted) return *destination;
  }
  return kFile;
}

void to_json(nlohmann::json& j, const LogLevel& level) { j = Unquoted(Effective(level).value); }

void from_json(const nlohmann::json& j, LogLevel& level) {
  // The replace handler keeps dump from throwing on invalid UTF-8.
  level = ParseLevel(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void to_json(nlohmann::json& j, const Destination& destination) {
  j = Unquoted(Effective(destination).value);
}

void from_json(const nlohmann::json& j, Destination& destination) {
  destination = ParseDestination(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace tellora::log
