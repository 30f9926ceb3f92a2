/*
 * Builds the address to open from a command's parameters, adding the user data that the command
 * asks for to its query. buildURL parses the address, addUserData appends one value per known
 * field name, and the query is encoded again. Missing sources give empty values, while a chat
 * token that can't be made adds nothing.
 */
#include <chrono>
#include <string_view>

#include "tray/commands/commands.h"
#include "tray/commands/five9.h"
#include "tray/commands/url.h"
#include "tray/common/transaction_id.h"

namespace tellora::tray::commands {

namespace {

// Calling an empty std::function would throw, so an unset source reads as "".
std::string read(const std::function<std::string()>& source) { return source ? source() : ""; }

std::string endpointID(const CommandContext& context) {
  return context.replyValues ? context.replyValues->EndpointID() : "";
}

std::string helpDeskChatAuth(const CommandContext& context) {
  return context.replyValues ? context.replyValues->HelpDeskChatAuth() : "";
}

// The pointer refers into `parameters` and is valid only as long as that map is unchanged.
const std::string* find(const ParameterMap& parameters, const std::string& name) {
  auto found = parameters.find(name);
  return found == parameters.end() ? nullptr : &found->second;
}

// Adds "data" (the encrypted token) and "auth", or nothing when no token can be made.
void addChatToken(const CommandContext& context, QueryValues& query) {
  if (!context.tokenKey) return;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  Five9Data data{.Timestamp = std::chrono::duration_cast<std::chrono::seconds>(now).count(),
                 .EndpointID = endpointID(context),
                 .OsUserName = read(context.getUserName)};
  Result<std::string> token = data.Encode(*context.tokenKey);
  // Leaving before either value is added keeps "data" and "auth" together.
  if (!token) return;
  query["data"].push_back(*token);
  query["auth"].push_back(helpDeskChatAuth(context));
}

// Names must match exactly: in " userName,,endpointID" the first has a blank and the second is
// empty, so only endpointID counts. A repeated name adds its value again.
void addUserData(const CommandContext& context, std::string_view userData, QueryValues& query) {
  while (true) {
    std::size_t comma = userData.find(',');
    std::string_view field = userData.substr(0, comma);
    if (field == "userName") {
      query["userName"].push_back(read(context.getUserName));
    } else if (field == "endpointID") {
      query["endpointID"].push_back(endpointID(context));
    } else if (field == "five9") {
      addChatToken(context, query);
    }
    // This must come before the prefix is removed: npos + 1 wraps to 0, and the last field would
    // repeat forever.
    if (comma == std::string_view::npos) break;
    userData.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string buildURL(const ParameterMap& parameters, const CommandContext& context) {
  std::string txn = GetTransactionID();
  const std::string* address = find(parameters, "URL");
  // An empty address would become a bare query; there is nothing to open.
  if (address == nullptr || address->empty()) return "";
  Result<URL> url = ParseURL(*address);
  if (!url) {
    if (context.log)
      context.log->Error(txn, "BuildURLFailed", "error in parsing url %+v", url.error());
    return "";
  }
  const std::string* userData = find(parameters, "UserData");
  // Without user data the address goes back exactly as given, with no change to its spelling or
  // query order.
  if (userData == nullptr || userData->empty()) return *address;
  QueryValues query = ParseQuery(url->RawQuery);
  addUserData(context, *userData, query);
  url->RawQuery = EncodeQuery(query);
  // A "?" that was already there stays even with an empty query; a new one appears only when
  // something was added.
  url->HasQuery = url->HasQuery || !url->RawQuery.empty();
  return url->String();
}

}  // namespace tellora::tray::commands
