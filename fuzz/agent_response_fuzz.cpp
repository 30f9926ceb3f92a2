// What the agent answers to the plugin's own requests: any bytes, read in reads of varying
// size, give a response or a clean error.
#include <cstddef>
#include <cstdint>

#include "common/format/format.h"
#include "common/protocol/http/client_http.h"
#include "common/protocol/streams.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora;
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  protocol::StringReader reader(std::string(fuzz::AsText(data + 1, size - 1)), chunk);
  protocol::StringWriter writer;
  protocol::http::clientHTTP client(&writer, &reader);

  protocol::Request request;
  request.Path = "/data";
  request.Body = "[]";
  request.TransactionID = "t";
  if (!client.SendRequest(request)) ::abort();
  for (int response = 0; response < 3; ++response) {
    auto read = client.ReadResponse();
    if (!read) break;
    (void)fmt::Sprintf("%+v %v", *read, *read);
  }
  return 0;
}
