// The address an "OpenUrl" menu entry opens, built from the configured "URL" and "UserData"
// and from what the plugin last said. The input is split at its first three line feeds into
// the address, the user data, the endpoint identity and the user name.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tray/commands/commands.h"
#include "tray/commands/token_key.h"
#include "tray/commands/url.h"
#include "tray/common/reply_values.h"

namespace {

std::string NextField(std::string_view& input) {
  const std::size_t end = input.find('\n');
  std::string field(input.substr(0, end));
  input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tellora::tray::commands;
  static const tellora::log::LogPtr log = tellora::fuzz::FormattingLog();
  static const std::shared_ptr<const TokenKey> key = [] {
    std::vector<unsigned char> bytes(32, 0x5a);
    return std::make_shared<const TokenKey>(bytes);
  }();
  std::string_view input = tellora::fuzz::AsText(data, size);
  ParameterMap parameters;
  parameters["URL"] = NextField(input);
  parameters["UserData"] = NextField(input);
  const std::string endpoint = NextField(input);
  const std::string user(input);

  tellora::tray::ReplyValues replyValues;
  replyValues.Store(endpoint, "auth");
  CommandContext context;
  context.replyValues = &replyValues;
  context.getUserName = [&] { return user; };
  context.tokenKey = key;
  context.log = log;
  const std::string address = buildURL(parameters, context);
  // A built address with parameters added must itself be an address.
  if (!address.empty() && address != parameters["URL"] && !ParseURL(address)) ::abort();
  return 0;
}
