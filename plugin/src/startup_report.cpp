/*
 * Writes one POST request by hand, sends it over an already connected agent connection and lets
 * Beast parse the answer. SendStartupError fills the header map, PluginRequestBytes frames it, and
 * OneLine cleans each header value on the way.
 */
#include "plugin/src/startup_report.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "common/uuid/uuid.h"

namespace tellora::plugin {

namespace http = boost::beast::http;

namespace {

// Header values stay on one line and lose blanks at either end.
std::string OneLine(std::string value) {
  // A line break inside a value would end the header line early. Each CR or LF becomes its own
  // blank, so "e\r\n2" turns into "e", two blanks and "2".
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  auto first = value.find_first_not_of(' ');
  // Empty or all blank: substr would throw if it started at npos.
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// A missing name and a name with an empty list both give "".
std::string FirstValue(const std::map<std::string, std::vector<std::string>>& headers,
                       const std::string& name) {
  auto found = headers.find(name);
  return found == headers.end() || found->second.empty() ? "" : found->second.front();
}

}  // namespace

std::string PluginRequestBytes(const std::string& path,
                               const std::map<std::string, std::vector<std::string>>& headers,
                               const std::string& body) {
  std::string bytes = "POST " + path + " HTTP/1.1\r\n";
  bytes += "Host: \r\n";
  bytes += "User-Agent: " + OneLine(FirstValue(headers, "User-Agent")) + "\r\n";
  bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  for (const auto& [name, values] : headers) {  // std::map: sorted by name in byte order
    // These three are already written above. A second Content-Length would make the body's end
    // ambiguous. The names are matched in exactly this letter case.
    if (name == "User-Agent" || name == "Host" || name == "Content-Length") continue;
    for (const auto& value : values) bytes += name + ": " + OneLine(value) + "\r\n";
  }
  return bytes + "\r\n" + body;
}

StartupReportOutcome SendStartupError(namedpipes::Connection& agent, const std::string& path,
                                      const std::string& errorText) {
  auto requestId = uuid::NewRandom();
  std::map<std::string, std::vector<std::string>> headers = {
      {"User-Agent", {"longRunningPlugin"}},
      {"Vantrel-Plugin-Broker-Path", {"/errors"}},
      {"Vantrel-Plugin-Persist-Data", {"true"}},
      {"X-Request-Id", {requestId ? *requestId : ""}},
  };
  if (auto written = agent.WriteAll(PluginRequestBytes(path, headers, errorText)); !written) {
    return {written.error().Text(), ""};
  }
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  boost::system::error_code ec;
  http::read(agent.socket(), buffer, response, ec);
  // Transport and parse errors end here. An answer with an error status, such as 500, counts as a
  // working exchange and comes back in the response text.
  if (ec) return {ec.message(), ""};
  return {"", std::to_string(response.result_int()) + " " + std::string(response.reason()) + " " +
                  response.body()};
}

}  // namespace tellora::plugin
