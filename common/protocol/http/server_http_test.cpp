/*
 * Exercises the server over in-memory streams in two groups. The receiving tests parse canned
 * bytes and check the path, route, variables, headers and body, as well as the parser's error
 * text. The sending tests compare the written response byte for byte, so header order, spacing and
 * defaults are all part of what they pin down. A server under test gets just the stream its
 * direction needs; the other is null.
 */
#include "common/protocol/http/server_http.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/protocol/streams.h"

namespace tellora::protocol::http {
namespace {

// Leaves the piece size to the reader's caller, which still asks for at most one 4096-byte block
// at a time.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Routes are registered before the request is received, because matching happens while receiving.
// The outer result tells a failure, the inner optional whether a request arrived.
Result<std::optional<Request>> Receive(std::string bytes, std::vector<Route> routes = {},
                                       std::size_t chunk = kWhole) {
  StringReader reader(std::move(bytes), chunk);
  serverHTTP server(&reader, nullptr);
  server.RegisterRoutes(std::move(routes));
  return server.ReceiveRequest();
}

// The handler captures the answer by copy, so it stays valid after this function returns.
Route Answering(std::string path, std::string answer) {
  return Route{std::move(path), [answer](const Request&) -> Result<Response> {
                 Response response;
                 response.Body = answer;
                 return response;
               }};
}

TEST(ServerReceive, ARoutePathWithAQueryKeepsItAndMatches) {
  // The router ignores the query when matching, but Path keeps it. The wanted route is registered
  // second, so a wrong pairing of index and route would answer SENT.
  auto request = Receive("POST /reload?force=1 HTTP/1.1\r\nHost: \r\nContent-Length: 0\r\n\r\n",
                         {Answering("/send", "SENT"), Answering("/reload", "RELOADED")});
  ASSERT_TRUE(request && *request) << (request ? "" : request.error().Text());
  EXPECT_EQ((*request)->Path, "/reload?force=1");
  ASSERT_TRUE((*request)->Route);
  EXPECT_EQ((*request)->Route->Path, "/reload");
  EXPECT_EQ((*request)->Route->Handle(**request)->Body, "RELOADED");
  EXPECT_EQ((*request)->Body, "");
  EXPECT_TRUE((*request)->Params.empty());
  EXPECT_EQ((*request)->TransactionID, "");
}

TEST(ServerReceive, RecordsPathVariablesAndLeavesUnmatchedRequestsWithoutRoute) {
  // With neither a length nor chunking, a request ends at the empty line, so these parse without
  // waiting for a body.
  auto matched = Receive("POST /items/42 HTTP/1.1\r\n\r\n", {Answering("/items/{id}", "")});
  ASSERT_TRUE(matched && *matched);
  EXPECT_EQ((*matched)->PathParams, (std::map<std::string, std::string>{{"id", "42"}}));
  auto unmatched = Receive("POST /other HTTP/1.1\r\n\r\n", {Answering("/items/{id}", "")});
  ASSERT_TRUE(unmatched && *unmatched);
  EXPECT_FALSE((*unmatched)->Route);
  EXPECT_TRUE((*unmatched)->PathParams.empty());
}

TEST(ServerReceive, HeaderNamesArriveCanonicalWithEveryValueInOrder) {
  auto request = Receive(
      "POST /send HTTP/1.1\r\nx-request-id: abc\r\nAGENT-SHUTDOWN-REASON: Agent-Uninstall\r\n"
      "vantrel-plugin-event-id: 1\r\nVantrel-Plugin-Event-Id: 2\r\n\r\n");
  ASSERT_TRUE(request && *request);
  EXPECT_EQ((*request)->Headers, (Headers{{"X-Request-Id", {"abc"}},
                                          {"Agent-Shutdown-Reason", {"Agent-Uninstall"}},
                                          {"Vantrel-Plugin-Event-Id", {"1", "2"}}}));
}

// Whole, in odd pieces and byte by byte: the parser must not depend on how reads split.
TEST(ServerReceive, ReadsBodiesFramedByLengthOrChunkingHoweverTheReadsSplit) {
  // At 4096 bytes a block, this body takes at least three fills and the 20000-byte header below
  // takes five, so both cross block boundaries even when the reader hands over all it can.
  const std::string big(10000, 'b');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"POST /send HTTP/1.1\r\nContent-Length: 8\r\n\r\nRELOADED", "RELOADED"},
      {"POST /send HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n",
       "Wikipedia"},
      {"POST /send HTTP/1.1\r\nContent-Length: 10000\r\n\r\n" + big, big},
      {"POST /send HTTP/1.1\r\nX-Long: " + std::string(20000, 'h') + "\r\n\r\n", ""},
  };
  for (std::size_t chunk : {kWhole, std::size_t{7}, std::size_t{1}}) {
    for (const auto& [bytes, body] : cases) {
      auto request = Receive(bytes, {}, chunk);
      ASSERT_TRUE(request && *request) << (request ? "" : request.error().Text());
      EXPECT_EQ((*request)->Body, body) << "chunk " << chunk;
    }
  }
}

TEST(ServerReceive, BodiesAreNotLimitedInSize) {
  // 2 MiB is above the 1 MiB that Beast allows a request body by default, so this fails if the
  // parser's limit is no longer lifted.
  const std::string body(2 << 20, 'x');
  auto request = Receive("POST /send HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\n\r\n" + body);
  ASSERT_TRUE(request && *request) << (request ? "" : request.error().Text());
  EXPECT_EQ((*request)->Body, body);
}

// A peer that closes before sending a byte is a normal end: the call succeeds and holds no
// request.
TEST(ServerReceive, AnEmptyStreamIsNoRequest) {
  auto request = Receive("");
  ASSERT_TRUE(request);
  EXPECT_FALSE(*request);
}

TEST(ServerReceive, BrokenRequestsGiveTheParserError) {
  // The expected texts are the parser's own messages, passed on unchanged. A stream that ends
  // within the headers and one that ends within the body give the same one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x01\x02 garbage\r\n\r\n", "bad method"},
      {"POST /send HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", "partial message"},
      {"POST /send HTTP/1.1\r\nHost: x\r\n", "partial message"},
      {"POST /send HTTP/1.1\r\nContent-Length: x\r\n\r\n", "bad Content-Length"},
      // A length claimed but never sent costs no memory up front.
      {"POST /send HTTP/1.1\r\nContent-Length: 16126584147974144\r\n\r\nabc", "partial message"},
  };
  for (const auto& [bytes, text] : cases) {
    auto request = Receive(bytes);
    ASSERT_FALSE(request) << bytes;
    EXPECT_EQ(request.error().Text(), text) << bytes;
  }
}

// A default-constructed server has no reader, so the first fill fails instead of looking like an
// ended stream.
TEST(ServerReceive, WithoutAStreamFails) { EXPECT_FALSE(serverHTTP().ReceiveRequest()); }

Response MakeResponse(ResponseStatus status, std::optional<std::string> body,
                      std::string transactionId, Headers headers = {}) {
  Response response;
  response.Status = status;
  response.Body = std::move(body);
  response.TransactionID = std::move(transactionId);
  response.Headers = std::move(headers);
  return response;
}

TEST(ServerSend, WritesExactlyTheseBytes) {
  Response failed;
  const Error boom("boom");
  failed.TransactionID = "t-9";
  // The last case shows the effect: status 500, a text/plain body with the detailed error, and the
  // short text in the error code header.
  failed.SetError(500, &boom);
  struct Case {
    Response response;
    std::string bytes;
  };
  // The transaction ID replaces an X-Request-Id among the headers and is written even when empty.
  // Values are trimmed, and each line break character becomes a space, so "two\r\nlines" goes out
  // with two spaces and can't start a new header. A name containing a space is dropped. Names sort
  // by byte, which puts "a-lower" after "X-Request-Id".
  const std::vector<Case> cases = {
      {MakeResponse(200, "RELOADED", "tid-1", {{"Content-Type", {"text/json"}}}),
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/json\r\n"
       "X-Request-Id: tid-1\r\n\r\nRELOADED"},
      {MakeResponse(404, std::nullopt, ""),
       "HTTP/1.1 404 Not Found\r\nConnection: close\r\nX-Request-Id: \r\n\r\n"},
      {MakeResponse(200, "SENT", "t", {{"X-Request-Id", {"old"}}}),
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
       "X-Request-Id: t\r\n\r\nSENT"},
      {MakeResponse(500, "<html>", "t"),  // content is sniffed for 200 only
       "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\nX-Request-Id: t\r\n\r\n<html>"},
      {MakeResponse(200, "", "t"),
       "HTTP/1.1 200 OK\r\nConnection: close\r\nX-Request-Id: t\r\n\r\n"},
      {MakeResponse(200, std::nullopt, "t",
                    {{"Vantrel-Plugin-Persist-Data", {"false"}},
                     {"B-Multi", {" one ", "two\r\nlines"}},
                     {"Bad Name", {"dropped"}},
                     {"a-lower", {"after upper case"}}}),
       "HTTP/1.1 200 OK\r\nConnection: close\r\nB-Multi: one\r\nB-Multi: two  lines\r\n"
       "Vantrel-Plugin-Persist-Data: false\r\nX-Request-Id: t\r\na-lower: after upper case\r\n"
       "\r\n"},
      {failed,
       "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\nContent-Type: text/plain\r\n"
       "Vantrel-Plugin-Error-Code: boom\r\nX-Request-Id: t-9\r\n\r\n" +
           boom.Detailed()},
  };
  for (const auto& c : cases) {
    StringWriter writer;
    serverHTTP server(nullptr, &writer);
    ASSERT_TRUE(server.SendResponse(c.response));
    EXPECT_EQ(writer.Text(), c.bytes);
  }
}

// Fails on the first write, standing for a connection the peer has already closed.
class FailingWriter : public ByteWriter {
 public:
  Status Write(std::string_view) override { return Fail("write unix a2p.sock: broken pipe"); }
};

TEST(ServerSend, ReportsWriteErrorsAndInvalidStatuses) {
  FailingWriter failing;
  // The writer's error must come back word for word, with nothing added by the server.
  auto written = serverHTTP(nullptr, &failing).SendResponse(Response{});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().Text(), "write unix a2p.sock: broken pipe");

  StringWriter writer;
  serverHTTP server(nullptr, &writer);
  // 99 and 1000 lie just outside the three-digit statuses. Both are refused while the response is
  // being serialised, so the writer stays empty.
  EXPECT_FALSE(server.SendResponse(MakeResponse(99, std::nullopt, "")));
  EXPECT_FALSE(server.SendResponse(MakeResponse(1000, std::nullopt, "")));
  EXPECT_EQ(writer.Text(), "");
  EXPECT_FALSE(serverHTTP().SendResponse(Response{}));
}

}  // namespace
}  // namespace tellora::protocol::http
