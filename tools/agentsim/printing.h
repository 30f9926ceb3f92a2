// How the simulator shows an HTTP message: start line, headers, blank line, body.
#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

namespace tellora::agentsim {

std::string Describe(const boost::beast::http::request<boost::beast::http::string_body>& request);
std::string Describe(const boost::beast::http::response<boost::beast::http::string_body>& response);

}  // namespace tellora::agentsim
