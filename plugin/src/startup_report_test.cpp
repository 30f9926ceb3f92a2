/*
 * Compares whole requests byte for byte, once with unsorted headers and values that need cleaning,
 * once with nothing but a path.
 */
#include "plugin/src/startup_report.h"

#include <gtest/gtest.h>

namespace tellora::plugin {
namespace {

TEST(PluginRequestBytes, FramesTheRequestAsTheAgentReadsIt) {
  std::map<std::string, std::vector<std::string>> headers = {
      {"X-Request-Id", {"id-1"}},
      {"User-Agent", {"longRunningPlugin"}},
      {"Vantrel-Plugin-Persist-Data", {"true"}},
      {"Vantrel-Plugin-Broker-Path", {"/errors"}},
      {"Vantrel-Plugin-Event-Id", {" e1 ", "e\r\n2"}},
  };
  // The length 13 is "listen" (6), a blank and "failed" (6). The event id has two values and so
  // gets two lines, in the order of its list.
  EXPECT_EQ(PluginRequestBytes("/data", headers, "listen failed"),
            "POST /data HTTP/1.1\r\n"
            "Host: \r\n"
            "User-Agent: longRunningPlugin\r\n"
            "Content-Length: 13\r\n"
            "Vantrel-Plugin-Broker-Path: /errors\r\n"
            "Vantrel-Plugin-Event-Id: e1\r\n"
            "Vantrel-Plugin-Event-Id: e  2\r\n"
            "Vantrel-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: id-1\r\n"
            "\r\n"
            "listen failed");
}

TEST(PluginRequestBytes, AnEmptyBodyStillCarriesItsLength) {
  // With no headers given, the User-Agent line is still written, with an empty value.
  EXPECT_EQ(PluginRequestBytes("/data", {}, ""),
            "POST /data HTTP/1.1\r\nHost: \r\nUser-Agent: \r\nContent-Length: 0\r\n\r\n");
}

}  // namespace
}  // namespace tellora::plugin
