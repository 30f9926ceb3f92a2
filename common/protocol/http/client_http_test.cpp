/*
 * Drives the client over in-memory streams: requests are compared byte for byte with the expected
 * wire text, and canned response bytes are parsed back. Tests that only write pass no reader and
 * tests that only read pass no writer, since the two halves of the client share no state. The
 * round trip feeds what one side wrote to the other, so it catches a framing on which client and
 * server disagree.
 */
#include "common/protocol/http/client_http.h"

#include <gtest/gtest.h>

#include "common/protocol/http/server_http.h"
#include "common/protocol/streams.h"

namespace tellora::protocol::http {
namespace {

Request MakeRequest(std::string path, std::optional<std::string> body, Headers headers) {
  Request request;
  request.Path = std::move(path);
  request.Body = std::move(body);
  request.Headers = std::move(headers);
  return request;
}

TEST(ClientSend, WritesExactlyTheseBytes) {
  struct Case {
    Request request;
    std::string bytes;
  };
  // The caller's Content-Length of 99 and its Host must not reach the wire: the length is counted
  // from the body, 5 for [1,2], and Host goes out empty. A missing body and an empty one both give
  // a length of 0. A name with two values gives two lines, and the newline in the second value is
  // gone.
  const std::vector<Case> cases = {
      {MakeRequest("/data", "[1,2]",
                   {{"User-Agent", {"longRunningPlugin"}},
                    {"X-Request-Id", {"id-1"}},
                    {"Vantrel-Plugin-Persist-Data", {"true"}},
                    {"Vantrel-Plugin-Broker-Path", {"/tellora"}},
                    {"Content-Length", {"99"}},
                    {"Host", {"ignored"}}}),
       "POST /data HTTP/1.1\r\nHost: \r\nUser-Agent: longRunningPlugin\r\nContent-Length: 5\r\n"
       "Vantrel-Plugin-Broker-Path: /tellora\r\nVantrel-Plugin-Persist-Data: true\r\n"
       "X-Request-Id: id-1\r\n\r\n[1,2]"},
      {MakeRequest("/reload", std::nullopt, {}),
       "POST /reload HTTP/1.1\r\nHost: \r\nUser-Agent: \r\nContent-Length: 0\r\n\r\n"},
      {MakeRequest("/errors?x=1", "", {{"Vantrel-Plugin-Event-Id", {"e1", "e2\n"}}}),
       "POST /errors?x=1 HTTP/1.1\r\nHost: \r\nUser-Agent: \r\nContent-Length: 0\r\n"
       "Vantrel-Plugin-Event-Id: e1\r\nVantrel-Plugin-Event-Id: e2\r\n\r\n"},
  };
  for (const auto& c : cases) {
    StringWriter writer;
    clientHTTP client(&writer, nullptr);
    ASSERT_TRUE(client.SendRequest(c.request));
    EXPECT_EQ(writer.Text(), c.bytes);
  }
}

TEST(ClientSend, RefusesAPathThatWouldBreakTheRequestLine) {
  // A space would end the target early, and a line break would start a header line out of path
  // text. The empty writer afterwards shows that the refusal comes before the first byte.
  for (const char* path : {"", "/a b", "/a\r\nX-Evil: 1"}) {
    StringWriter writer;
    EXPECT_FALSE(clientHTTP(&writer, nullptr).SendRequest(MakeRequest(path, "", {}))) << path;
    EXPECT_EQ(writer.Text(), "");
  }
}

Result<Response> Read(std::string bytes, std::size_t chunk = 4096) {
  StringReader reader(std::move(bytes), chunk);
  return clientHTTP(nullptr, &reader).ReadResponse();
}

TEST(ClientRead, ReadsTheBodyByLengthChunkingOrToTheEnd) {
  struct Case {
    std::string bytes;
    ResponseStatus status;
    std::string body;
    std::string transactionId;
  };
  // With a Content-Length of 2 the body stops at OK and the trailing bytes stay in the buffer.
  // With neither a length nor chunking, the end of the stream ends the body, so RELOADED counts as
  // complete.
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nx-request-id: abc\r\n\r\nOKtrailing", 200, "OK",
       "abc"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nOK\r\n0\r\n\r\n", 200, "OK", ""},
      {"HTTP/1.1 200 OK\r\nConnection: close\r\nX-REQUEST-ID: t\r\n\r\nRELOADED", 200, "RELOADED",
       "t"},
      {"HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n", 500, "", ""},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    for (const auto& c : cases) {
      auto response = Read(c.bytes, chunk);
      ASSERT_TRUE(response) << c.bytes << ": " << response.error().Text();
      EXPECT_EQ(response->Status, c.status);
      EXPECT_EQ(response->Body, c.body);
      EXPECT_EQ(response->TransactionID, c.transactionId);
    }
  }
}

TEST(ClientRead, HeaderNamesArriveCanonical) {
  // Both spellings of X-A have one canonical name, so their values join a single list in order of
  // arrival.
  auto response = Read("HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\nx-a: 1\r\nX-A: 2\r\n\r\n");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->Headers, (Headers{{"Content-Type", {"text/plain"}}, {"X-A", {"1", "2"}}}));
}

TEST(ClientRead, AMessageThatCannotBeReadCompletelyIsAnError) {
  // The huge length reserves no more than 64 KiB, and parsing fails once the stream ends after 3
  // body bytes. An empty stream is an error here, while the server side reports it as no request.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "partial message"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 16126584147974144\r\n\r\nabc", "partial message"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", "partial message"},
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n", "partial message"},
      {"nonsense\r\n\r\n", "bad version"},
      {"", "end of stream before a response"},
  };
  for (const auto& [bytes, text] : cases) {
    auto response = Read(bytes);
    ASSERT_FALSE(response) << bytes;
    EXPECT_EQ(response.error().Text(), text) << bytes;
  }
}

// What one side writes, the other reads back unchanged.
TEST(RoundTrip, ClientRequestToServerAndServerResponseToClient) {
  StringWriter requestBytes;
  Request sent = MakeRequest("/send?x=1", "{\"message\":\"hi\"}",
                             {{"User-Agent", {"agent"}}, {"X-Request-Id", {"r-1"}}});
  ASSERT_TRUE(clientHTTP(&requestBytes, nullptr).SendRequest(sent));

  StringReader requestStream(requestBytes.Text());
  StringWriter responseBytes;
  serverHTTP server(&requestStream, &responseBytes);
  auto received = server.ReceiveRequest();
  ASSERT_TRUE(received && *received);
  EXPECT_EQ((*received)->Path, sent.Path);
  EXPECT_EQ((*received)->Body, sent.Body);
  EXPECT_EQ((*received)->Headers.GetKeyValue("X-Request-Id"), "r-1");
  // The client counted this from the 16 bytes of the JSON body; the caller never set it.
  EXPECT_EQ((*received)->Headers.GetKeyValue("Content-Length"), "16");

  Response answer;
  answer.Body = "SENT";
  answer.TransactionID = "r-1";
  answer.Headers.SetKeyValue("Content-Type", "text/json");
  ASSERT_TRUE(server.SendResponse(answer));
  StringReader responseStream(responseBytes.Text());
  auto read = clientHTTP(nullptr, &responseStream).ReadResponse();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Status, 200);
  EXPECT_EQ(read->Body, "SENT");
  EXPECT_EQ(read->TransactionID, "r-1");
  // The server added Connection. It sent no Content-Length, so the client found the end of the
  // body by the end of the stream.
  EXPECT_EQ(read->Headers, (Headers{{"Connection", {"close"}},
                                    {"Content-Type", {"text/json"}},
                                    {"X-Request-Id", {"r-1"}}}));
}

}  // namespace
}  // namespace tellora::protocol::http
