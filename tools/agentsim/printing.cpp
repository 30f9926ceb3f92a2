#include "tools/agentsim/printing.h"

namespace tellora::agentsim {

namespace {

template <class Fields>
std::string HeadersAndBody(const Fields& fields, const std::string& body) {
  std::string text;
  for (const auto& field : fields) {
    text += "  " + std::string(field.name_string()) + ": " + std::string(field.value()) + "\n";
  }
  text += "\n  " + body;
  return text;
}

}  // namespace

std::string Describe(const boost::beast::http::request<boost::beast::http::string_body>& request) {
  return "  " + std::string(request.method_string()) + " " + std::string(request.target()) +
         " HTTP/1.1\n" + HeadersAndBody(request.base(), request.body());
}

std::string Describe(
    const boost::beast::http::response<boost::beast::http::string_body>& response) {
  return "  HTTP/1.1 " + std::to_string(response.result_int()) + " " +
         std::string(response.reason()) + "\n" + HeadersAndBody(response.base(), response.body());
}

}  // namespace tellora::agentsim
