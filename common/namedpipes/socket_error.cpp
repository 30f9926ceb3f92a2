/*
 * Builds the error texts of socket calls from either kind of error code through one shared helper,
 * and marks descriptors close-on-exec.
 */
#include <fcntl.h>

#include <cctype>
#include <string>

#include "common/namedpipes/socket_state.h"

namespace tellora::namedpipes {
namespace {

Error Compose(std::string_view op, std::string_view path, std::string_view call,
              std::string message) {
  // Only the first letter changes: "Connection refused" becomes "connection refused".
  if (!message.empty()) message[0] = static_cast<char>(std::tolower(message[0]));
  std::string text(op);
  text.append(" unix ").append(path).append(": ");
  // An empty `call` drops its part, as in "read unix /tmp/s: end of file".
  if (!call.empty()) text.append(call).append(": ");
  return Error(text + message);
}

}  // namespace

// Reads the flags first so that setting this one keeps the others.
void CloseOnExec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

Error SocketError(std::string_view op, std::string_view path, std::string_view call,
                  const boost::system::error_code& code) {
  return Compose(op, path, call, code.message());
}

Error SocketError(std::string_view op, std::string_view path, std::string_view call, int err) {
  return Compose(op, path, call, std::system_category().message(err));
}

}  // namespace tellora::namedpipes
