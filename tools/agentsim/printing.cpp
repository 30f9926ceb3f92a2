/*
 * Formats a message as indented text. The two Describe overloads differ in the start line and
 * leave the rest to HeadersAndBody.
 */
#include "tools/agentsim/printing.h"

#include "common/protocol/http/wire.h"

namespace tellora::agentsim {

namespace {

// A header with several values gets a line for each, and an absent body looks like an empty one.
// Only the body's first line is indented.
std::string HeadersAndBody(const protocol::Headers& headers,
                           const std::optional<std::string>& body) {
  std::string text;
  for (const auto& [name, values] : headers) {
    for (const auto& value : values) text += "  " + name + ": " + value + "\n";
  }
  text += "\n  " + body.value_or("");
  return text;
}

}  // namespace

// The plugin only sends POST, and the parsed record does not keep the method.
std::string Describe(const protocol::Request& request) {
  return "  POST " + request.Path + " HTTP/1.1\n" + HeadersAndBody(request.Headers, request.Body);
}

std::string Describe(const protocol::Response& response) {
  return "  HTTP/1.1 " + std::to_string(response.Status) + " " +
         protocol::http::ReasonPhrase(response.Status) + "\n" +
         HeadersAndBody(response.Headers, response.Body);
}

}  // namespace tellora::agentsim
