// Fakes and helpers shared by this folder's tests: a logger that keeps its entries, fakes of
// the socket and the two lookups, a gzip reader and a message queue without a file.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/log/log.h"
#include "common/system/unique_fd.h"
#include "common/testing/as_user.h"
#include "common/testing/testing.h"
#include "plugin/queue/message_queue.h"
#include "plugin/uiserver/sender_identity.h"
#include "plugin/uiserver/udp_socket.h"
#include "plugin/uiserver/user_directory.h"

namespace tellora::plugin::uiserver::testing {

// Something that must happen gets this long.
inline constexpr auto kGenerous = std::chrono::seconds(20);

// The shared logger of tests, at level TRACE, keeping its entries.
using tellora::testing::TestLog;

// Polls `done` until it holds or kGenerous has passed.
inline bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A queue in memory whose control events live an hour.
inline std::shared_ptr<queue::MessageQueue> MemoryQueue(const log::LogPtr& log) {
  return queue::MessageQueue::CreateMessageQueue(3600, 0, queue::DefaultTimeSource(), "", log);
}

class FakeSenders : public SenderIdentity {
 public:
  explicit FakeSenders(Result<uid_t> owner) : owner_(std::move(owner)) {}
  Result<uid_t> OwnerOf(const Endpoint& source, const Endpoint& local) override {
    asked.push_back({source, local});
    return owner_;
  }
  std::vector<std::pair<Endpoint, Endpoint>> asked;

 private:
  Result<uid_t> owner_;
};

class FakeUsers : public UserDirectory {
 public:
  explicit FakeUsers(std::map<std::string, uid_t> uids) : uids_(std::move(uids)) {}
  Result<uid_t> UidOf(const std::string& name) override {
    const auto found = uids_.find(name);
    if (found == uids_.end()) return Fail("no such account");
    return found->second;
  }

 private:
  const std::map<std::string, uid_t> uids_;
};

// Records the replies written to it; `onWrite` runs before each is recorded.
class ReplySocket : public DatagramSocket {
 public:
  struct Sent {
    std::string bytes;
    Endpoint to;
  };

  Status SetWriteBuffer(int) override { return {}; }
  Status SetReadDeadline(std::chrono::milliseconds) override { return {}; }
  tl::expected<Datagram, ReadError> ReadFrom(std::span<char>) override {
    return tl::unexpected(ReadError{true, Error("no reads here")});
  }
  Status WriteTo(std::string_view bytes, const Endpoint& to) override {
    if (onWrite) onWrite();
    sent.push_back({std::string(bytes), to});
    return {};
  }
  Endpoint LocalEndpoint() const override { return {kLoopbackAddress, 49151}; }
  void Close() override {}

  std::function<void()> onWrite;
  std::vector<Sent> sent;
};

// The whole text of one gzip member that fills `zipped` exactly.
inline Result<std::string> Gunzip(std::string_view zipped) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return Fail("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zipped.data()));
  stream.avail_in = static_cast<uInt>(zipped.size());
  std::string out;
  int code = Z_OK;
  while (code == Z_OK) {
    char chunk[4096];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    code = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  const uInt left = stream.avail_in;
  inflateEnd(&stream);
  if (code != Z_STREAM_END) return Fail("inflate: " + std::to_string(code));
  if (left != 0) return Fail(std::to_string(left) + " bytes after the gzip member");
  return out;
}

inline sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(kLoopbackAddress);
  address.sin_port = htons(port);
  return address;
}

// A tray's socket: unconnected, bound by the system at the first send.
class TrayClient {
 public:
  TrayClient() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    timeval limit{std::chrono::seconds(kGenerous).count(), 0};
    ::setsockopt(fd_.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  bool Send(std::string_view bytes, std::uint16_t port) {
    const sockaddr_in to = LoopbackAddress(port);
    return ::sendto(fd_.Get(), bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
  }
  // The next datagram, or an error after kGenerous.
  Result<std::string> Receive() {
    std::string buffer(65536, '\0');
    const ssize_t got = ::recv(fd_.Get(), buffer.data(), buffer.size(), 0);
    if (got < 0) return Fail("no reply");
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
  }

 private:
  sys::UniqueFd fd_;
};

using tellora::testing::ExitStatus;
using tellora::testing::ForkAs;
using tellora::testing::kCouldNotDrop;
using tellora::testing::kNobody;

}  // namespace tellora::plugin::uiserver::testing
