/*
 * Carries out one UDP exchange with the plugin and turns its answer into a message. udpSend joins
 * the command and the events into a request, and Exchange connects a socket, checks who owns the
 * other end, sends, waits and checks the owner again. Only then is the answer unzipped and parsed.
 * A step that fails returns its error and the later steps do not run. The io_context and the
 * socket are locals of Exchange, so calls share no socket or pending read.
 */
#include "tray/network/udp_send.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <optional>
#include <utility>

#include "common/gzip/gzip.h"

namespace tellora::tray::network {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;
using boost::system::error_code;

// ReceiveWithin makes its timeout error from this text and IsTimeout recognises it by comparing
// the whole text, so both must keep using the constant.
constexpr std::string_view kTimeoutText = "i/o timeout";

Error SocketError(const std::string& operation, const error_code& ec) {
  return Error(operation + ": " + ec.message());
}

std::string Describe(const udp::endpoint& endpoint) {
  const std::string host = endpoint.address().to_string();
  const std::string port = std::to_string(endpoint.port());
  return endpoint.address().is_v6() ? "[" + host + "]:" + port : host + ":" + port;
}

Result<udp::endpoint> Resolve(asio::io_context& io, const std::string& address) {
  // The last colon separates the port, so "[::1]:80" splits into "[::1]" and "80"; the brackets
  // are then taken off for the resolver.
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos) return Fail("address " + address + ": missing port");
  std::string host = address.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  error_code ec;
  // With numeric_service a port that is not a number is an error instead of being looked up as a
  // service name.
  udp::resolver::results_type found = udp::resolver(io).resolve(host, address.substr(colon + 1),
                                                                udp::resolver::numeric_service, ec);
  if (ec) return Fail(SocketError("resolve udp " + address, ec));
  if (found.empty()) return Fail("resolve udp " + address + ": no address");
  return found.begin()->endpoint();
}

// Waits at most `wait` for one datagram; the pending read is cancelled and reaped before
// returning, so nothing refers to the locals afterwards.
Result<std::size_t> ReceiveWithin(asio::io_context& io, udp::socket& socket, std::string& buffer,
                                  std::chrono::milliseconds wait) {
  // Stays empty until the handler runs, which tells a read still pending from one that ended with
  // an empty datagram of size 0.
  std::optional<std::pair<error_code, std::size_t>> done;
  error_code ignored;
  socket.async_receive(asio::buffer(buffer),
                       [&done](const error_code& ec, std::size_t size) { done.emplace(ec, size); });
  // The read is the only work in the context, so this returns as soon as it completes and `wait`
  // is just the upper bound.
  io.run_for(wait);
  if (!done) {
    // Cancelling only queues the handler; a further run has to deliver it, and restart lets a
    // stopped context run again. After this `done` is set in either case.
    socket.cancel(ignored);
    io.restart();
    io.run();
  }
  const std::string context = "read udp " + Describe(socket.local_endpoint(ignored)) + "->" +
                              Describe(socket.remote_endpoint(ignored));
  // The cancel above is what aborts the read, so an aborted read means that the wait ran out.
  if (done->first == asio::error::operation_aborted) {
    return Fail(Error::Wrap(Error(std::string(kTimeoutText)), context));
  }
  if (done->first) return Fail(SocketError(context, done->first));
  return done->second;
}

Result<peer::Endpoint> ToPeerEndpoint(const udp::endpoint& endpoint) {
  if (!endpoint.address().is_v4()) {
    return Fail(Describe(endpoint) + ": only an IPv4 socket's owner can be checked");
  }
  return peer::Endpoint{endpoint.address().to_v4().to_uint(), endpoint.port()};
}

// Whether the socket that takes this connected socket's datagrams is the plugin's.
Status CheckPeer(const PluginOwnerCheck& plugin, const udp::socket& socket) {
  error_code ec;
  const udp::endpoint local = socket.local_endpoint(ec);
  if (ec) return Fail(SocketError("check the plugin", ec));
  const udp::endpoint remote = socket.remote_endpoint(ec);
  if (ec) return Fail(SocketError("check the plugin", ec));
  Result<peer::Endpoint> tray = ToPeerEndpoint(local);
  if (!tray) return Fail(tray.error());
  Result<peer::Endpoint> server = ToPeerEndpoint(remote);
  if (!server) return Fail(server.error());
  return plugin.Check(*server, *tray);
}

// Connects, sends the request and waits for the raw answer.
Result<std::string> Exchange(const std::string& address, const std::string& request,
                             const PluginOwnerCheck& plugin, std::chrono::milliseconds replyWait) {
  // Declared before the socket so that it is destroyed after it; the socket needs its context
  // until the end.
  asio::io_context io;
  Result<udp::endpoint> remote = Resolve(io, address);
  if (!remote) return Fail(remote.error());
  udp::socket socket(io);
  error_code ec;
  // Connecting opens the socket and binds it to an ephemeral port.
  if (socket.connect(*remote, ec); ec) return Fail(SocketError("dial udp " + address, ec));
  socket.set_option(asio::socket_base::receive_buffer_size(static_cast<int>(kMaxDatagram)), ec);
  if (ec) return Fail(SocketError("set receive buffer", ec));
  // The request carries the user's name and events: it goes to the plugin or nowhere.
  if (Status ours = CheckPeer(plugin, socket); !ours) return Fail(ours.error());
  socket.send(asio::buffer(request), 0, ec);
  if (ec) return Fail(SocketError("write udp " + address, ec));
  // Room for the largest payload, because UDP drops whatever part of a datagram does not fit the
  // buffer.
  std::string answer(kMaxDatagram, '\0');
  Result<std::size_t> size = ReceiveWithin(io, socket, answer, replyWait);
  if (!size) return Fail(size.error());
  // The port may have changed hands while the answer was awaited.
  if (Status still = CheckPeer(plugin, socket); !still) return Fail(still.error());
  answer.resize(*size);
  return answer;
}

}  // namespace

Result<std::string> unzipData(std::string_view data) { return gzip::Unzip(data); }

// Wrapping puts context around the timeout, so the chain of causes is walked and each text
// compared whole; a message that merely contains the words does not match.
bool IsTimeout(const Error& error) {
  for (const Error* e = &error; e != nullptr; e = e->Cause()) {
    if (e->Text() == kTimeoutText) return true;
  }
  return false;
}

Result<model::UIMessage> udpSend(const std::string& address, const std::string& command,
                                 const std::vector<model::UIEvent>& outEvents,
                                 const PluginOwnerCheck& plugin, const log::LogPtr& log,
                                 std::chrono::milliseconds replyWait) {
  // Without events the body is still a JSON array: "/eventList/a" goes out as "/eventList/a\n[]".
  const std::string body = outEvents.empty() ? "[]" : model::EncodeUIEvents(outEvents);
  Result<std::string> answer = Exchange(address, command + "\n" + body, plugin, replyWait);
  if (!answer) return Fail(answer.error());
  // An empty datagram is legal in UDP and arrives without an error, so it is told apart here,
  // before unzipping.
  if (answer->empty()) return Fail("zero length response");
  Result<std::string> text = unzipData(*answer);
  if (!text) return Fail(text.error());
  Result<model::UIMessage> message = model::ParseUIMessage(*text);
  // The parse error is logged together with the text that caused it and is also returned; `log`
  // may be null.
  if (!message && log) {
    log->Error(kTransactionID, "UnmarshalFailed",
               "error in unmarshalling response %+v and the data is %s", message.error(), *text);
  }
  return message;
}

}  // namespace tellora::tray::network
