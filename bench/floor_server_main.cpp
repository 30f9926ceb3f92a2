// tellora-floor-server: listens like the plugin's event channel server (127.0.0.1, the same
// socket, send buffer, receive buffer and read-then-answer loop) but answers every request
// datagram with one reply compressed at start. Load runs against it give the floor of the
// loopback exchange: what no work in the plugin can go below.
//
//   tellora-floor-server --messages 100 [--port 49151]
//   tellora-floor-server --reply-file reply.json [--port 49151]
//
// Prints "pid N", then "ready ..." once listening; stop it with SIGTERM or Ctrl-C.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/floor_reply.h"
#include "plugin/uiserver/handler.h"
#include "plugin/uiserver/uiserver.h"

namespace uiserver = tellora::plugin::uiserver;

namespace {

// The plugin's read deadline; it only matters when no load comes.
constexpr auto kReadDeadline = std::chrono::seconds(5);

tellora::Result<std::string> ReadReplyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return tellora::Fail("can't read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

tellora::Result<uiserver::SocketPtr> Listen(std::uint16_t port) {
  auto socket = uiserver::ListenUDP({uiserver::kLoopbackAddress, port});
  if (!socket) return socket;
  if (auto enlarged = (*socket)->SetWriteBuffer(static_cast<int>(uiserver::kMaxReplyBytes));
      !enlarged) {
    return tellora::Fail(enlarged.error());
  }
  return socket;
}

// The plugin's serve loop with the reply fixed: deadline, read, answer, next read. Returns
// only on a socket failure.
tellora::Error Serve(uiserver::DatagramSocket& socket, const std::string& reply) {
  std::vector<char> buffer(uiserver::kReceiveBufferBytes);
  for (;;) {
    if (auto set = socket.SetReadDeadline(kReadDeadline); !set) return set.error();
    const auto got = socket.ReadFrom(buffer);
    if (!got && got.error().timeout) continue;
    if (!got) return got.error().error;
    if (got->truncated) continue;  // the plugin ignores what is longer than any request
    (void)socket.WriteTo(reply, got->source);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Answers every event channel request with one fixed, precompressed reply.",
               "tellora-floor-server"};
  std::uint16_t port = uiserver::kPort;
  std::string replyFile;
  int messages = 0;
  app.add_option("--port", port, "UDP port on 127.0.0.1 (0: the system picks)")
      ->capture_default_str();
  auto* file = app.add_option("--reply-file", replyFile, "the reply JSON, compressed at start");
  auto* count = app.add_option("--messages", messages,
                               "reply with the list of this many sample messages, built by the "
                               "plugin's own queue and encoder")
                    ->check(CLI::Range(0, 100000));
  file->excludes(count);
  CLI11_PARSE(app, argc, argv);
  if (file->count() == 0 && count->count() == 0) {
    std::cerr << "tellora-floor-server: give --reply-file or --messages\n";
    return 2;
  }

  auto json =
      !replyFile.empty() ? ReadReplyFile(replyFile) : tellora::bench::MessagesReplyJson(messages);
  if (!json) {
    std::cerr << "tellora-floor-server: " << json.error().Text() << "\n";
    return 1;
  }
  auto reply = tellora::bench::MakeFloorReply(std::move(*json));
  if (!reply) {
    std::cerr << "tellora-floor-server: " << reply.error().Text() << "\n";
    return 1;
  }
  auto socket = Listen(port);
  if (!socket) {
    std::cerr << "tellora-floor-server: " << socket.error().Text() << "\n";
    return 1;
  }
  std::cout << "pid " << ::getpid() << "\n"
            << "ready " << uiserver::ToString((*socket)->LocalEndpoint()) << " reply "
            << reply->zipped.size() << " bytes (JSON " << reply->json.size() << " bytes)"
            << std::endl;
  const tellora::Error failure = Serve(**socket, reply->zipped);
  std::cerr << "tellora-floor-server: " << failure.Text() << "\n";
  return 1;
}
