/*
 * Covers the protocol records without a connection: header lookup and change, the state of new
 * records, how SetError rewrites a response, and the printed form. The SetError tests differ in
 * whether there is a cause and an earlier body, since these decide what happens to the body and
 * the content type.
 */
#include "common/protocol/protocol.h"

#include <gtest/gtest.h>

#include "common/format/format.h"

namespace tellora::protocol {
namespace {

TEST(Headers, GetKeyValueGivesTheFirstValueOrEmptyText) {
  Headers headers;
  headers.SetKeyValues("X-Request-Id", {"first", "second"});
  EXPECT_EQ(headers.GetKeyValue("X-Request-Id"), "first");
  EXPECT_EQ(headers.GetKeyValue("Missing"), "");
  // The lookup does not fold case, so callers must use the canonical spelling.
  EXPECT_EQ(headers.GetKeyValue("x-request-id"), "");  // names compare exactly
  EXPECT_EQ(headers.GetKeyValues("X-Request-Id"), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(headers.GetKeyValues("Missing").empty());
}

TEST(Headers, SetReplacesAndAddAppends) {
  Headers headers;
  headers.SetKeyValues("A", {"1", "2"});
  headers.SetKeyValue("A", "3");
  headers.AddKeyValue("A", "4");
  headers.AddKeyValue("B", "5");
  // Setting "A" dropped both "1" and "2" before "4" was appended; adding to the absent "B" created
  // it.
  EXPECT_EQ(headers, (Headers{{"A", {"3", "4"}}, {"B", {"5"}}}));
  headers.Erase("A");
  EXPECT_FALSE(headers.Has("A"));
  EXPECT_TRUE(headers.Has("B"));
}

TEST(Records, NewRecordsStartEmptyWithStatus200) {
  Request request;
  EXPECT_TRUE(request.Headers.empty());
  EXPECT_TRUE(request.Params.empty());
  EXPECT_FALSE(request.Body);
  EXPECT_FALSE(request.Route);
  Response response;
  EXPECT_TRUE(response.Headers.empty());
  EXPECT_EQ(response.Status, 200);
}

TEST(SetError, WithACauseOnAResponseWithoutBody) {
  Response response;
  response.Headers.SetKeyValue(kContentType, "text/json");
  const Error boom("boom");
  response.SetError(kStatusInternalServerError, &boom);
  EXPECT_EQ(response.Status, 500);
  EXPECT_EQ(response.Headers.GetKeyValues(kErrorCode), std::vector<std::string>{"boom"});
  // The body is now the error text, so the earlier "text/json" must give way.
  EXPECT_EQ(response.Headers.GetKeyValues(kContentType), std::vector<std::string>{"text/plain"});
  ASSERT_TRUE(response.Body);
  EXPECT_EQ(*response.Body, boom.Detailed());
  // A search backwards from position 0 can match only there, so this asks whether the body starts
  // with "boom".
  EXPECT_EQ(response.Body->rfind("boom", 0), 0u);
}

TEST(SetError, KeepsAnEarlierBodyInBase64) {
  struct Case {
    std::string oldBody;
    std::string encoded;
  };
  // An empty earlier body still gets the heading with nothing after it, unlike a response with no
  // body. The last case has its length given because of the zero byte inside; its three bytes fill
  // four Base64 characters, while the two of "ab" need one "=" as padding.
  for (const auto& [oldBody, encoded] :
       std::vector<Case>{{"RELOADED", "UkVMT0FERUQ="},
                         {"", ""},
                         {"ab", "YWI="},
                         {std::string("\xff\x00\x01", 3), "/wAB"}}) {
    Response response;
    response.Body = oldBody;
    const Error cause("handler failed");
    response.SetError(404, &cause);
    EXPECT_EQ(response.Status, 404);
    EXPECT_EQ(*response.Body, cause.Detailed() + "\nContent (Base64 Encoded):\n" + encoded)
        << oldBody;
  }
}

TEST(SetError, WithACauseThatWrapsAnotherTheBodyCarriesTheChain) {
  // The header carries the short chain, outer message first, and the body the detailed form.
  const Error cause = Error::Wrap(Error("disk full"), "save queue");
  Response response;
  response.SetError(500, &cause);
  EXPECT_EQ(response.Headers.GetKeyValue(kErrorCode), "save queue: disk full");
  EXPECT_EQ(*response.Body, cause.Detailed());
}

TEST(SetError, WithoutACauseOnlyTheErrorCodeHeaderChanges) {
  Response response;
  response.Body = "RELOADED";
  response.Headers.SetKeyValue(kContentType, "text/json");
  response.SetError(500, nullptr);
  EXPECT_EQ(response.Status, 500);
  EXPECT_EQ(response.Body, "RELOADED");
  // With no cause text to report, the error-code header holds its own name as value, and the
  // content type stays because the body does.
  EXPECT_EQ(response.Headers,
            (Headers{{"Content-Type", {"text/json"}},
                     {"Vantrel-Plugin-Error-Code", {"Vantrel-Plugin-Error-Code"}}}));
}

TEST(Records, PrintWithTheirFieldNames) {
  Request request;
  request.Path = "/reload?x=1";
  request.Headers.SetKeyValue("X-Request-Id", "abc");
  request.Body = "";
  // The handler is not called; it only has to be non-empty to print as "<func>".
  request.Route = Route{"/reload", [](const Request&) -> Result<Response> { return Response{}; }};
  EXPECT_EQ(fmt::Sprintf("%+v", request),
            "{Path:/reload?x=1 Headers:map[X-Request-Id:[abc]] Body: Params:map[] "
            "Route:{Path:/reload Handle:<func>} PathParams:map[] TransactionID:}");
  Response response;
  response.TransactionID = "t1";
  // Plain "%v" drops the field names and goes by position. A missing body prints as "<nil>",
  // whereas the empty one above prints as nothing.
  EXPECT_EQ(fmt::Sprintf("%v", response), "{map[] <nil> 200 t1}");
}

}  // namespace
}  // namespace tellora::protocol
