// Test support: a stand-in for the plugin's event channel server on 127.0.0.1 and a port of
// the system's choosing. Every request is recorded, then answered with what `answer` gives
// for it (nullopt: no answer at all). Besides: a stranger's stand-in (another user's socket in
// a child process), and lookups of socket owners, the system's or scripted.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/gzip/gzip.h"
#include "common/peer/udp_owners.h"
#include "common/testing/as_user.h"
#include "model/tellora/ui_event.h"
#include "tray/network/plugin_owner.h"

namespace tellora::tray::network::fakes {

// Only a safety net, so that a broken loop fails a test instead of hanging it.
inline constexpr auto kGenerous = std::chrono::seconds(20);

// What the plugin sends: the gzip'd JSON of `message`.
inline std::string Answer(const model::UIMessage& message) {
  return gzip::Zip(model::EncodeUIMessage(message)).value();
}

// Binds `fd` to 127.0.0.1 on a port of the system's choosing; that port, or 0 on failure.
inline std::uint16_t BindLoopback(int fd) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// A loopback UDP port that was free a moment ago and has nobody listening: the system refuses
// a datagram sent there at once.
inline std::uint16_t UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const std::uint16_t port = BindLoopback(fd);
  if (fd >= 0) ::close(fd);
  if (port == 0) std::abort();
  return port;
}

class FakePlugin {
 public:
  using AnswerFunc =
      std::function<std::optional<std::string>(std::size_t index, const std::string& request)>;

  explicit FakePlugin(AnswerFunc answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    port_ = BindLoopback(fd_);
    // A short receive timeout lets the serving thread notice the end of the test.
    const timeval tick{0, 20000};
    if (port_ == 0 || ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick) != 0) {
      std::abort();
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakePlugin() {
    running_ = false;
    thread_.join();
    ::close(fd_);
  }
  FakePlugin(const FakePlugin&) = delete;
  FakePlugin& operator=(const FakePlugin&) = delete;

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  std::vector<std::string> Requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }

  // False when fewer than `count` requests arrived within kGenerous.
  bool WaitForRequests(std::size_t count) const {
    std::unique_lock lock(mu_);
    return arrived_.wait_for(lock, kGenerous, [&] { return requests_.size() >= count; });
  }

 private:
  void Serve() {
    std::string buffer(70000, '\0');
    while (running_) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t size = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                      reinterpret_cast<sockaddr*>(&from), &length);
      if (size < 0) continue;
      const std::string request(buffer.data(), static_cast<std::size_t>(size));
      std::size_t index = 0;
      {
        std::lock_guard lock(mu_);
        index = requests_.size();
        requests_.push_back(request);
        arrived_.notify_all();
      }
      if (std::optional<std::string> reply = answer_(index, request)) {
        ::sendto(fd_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&from), length);
      }
    }
  }

  AnswerFunc answer_;
  int fd_ = -1;
  unsigned port_ = 0;
  std::atomic<bool> running_{true};
  mutable std::mutex mu_;
  mutable std::condition_variable arrived_;
  std::vector<std::string> requests_;  // guarded by mu_
  std::thread thread_;
};

// The tray's check with the system's lookup: a FakePlugin, a socket of this process, passes.
inline PluginOwnerCheck SystemCheck() { return {peer::SystemUdpOwners(), ::geteuid()}; }

// Answers the lookups in turn with `owners`, then root; writes down what was asked.
class ScriptedOwners : public peer::UdpOwners {
 public:
  explicit ScriptedOwners(std::vector<Result<uid_t>> owners) : owners_(std::move(owners)) {}
  Result<uid_t> OwnerOf(const peer::Endpoint& socket, const peer::Endpoint& peer) override {
    std::lock_guard lock(mu_);
    asked_.emplace_back(socket, peer);
    return asked_.size() <= owners_.size() ? owners_[asked_.size() - 1] : Result<uid_t>(0);
  }
  std::vector<std::pair<peer::Endpoint, peer::Endpoint>> Asked() const {
    std::lock_guard lock(mu_);
    return asked_;
  }

 private:
  const std::vector<Result<uid_t>> owners_;
  mutable std::mutex mu_;
  std::vector<std::pair<peer::Endpoint, peer::Endpoint>> asked_;  // guarded by mu_
};

// Another user's stand-in for the plugin: a child process of uid `uid` with a socket on
// 127.0.0.1 that answers every request with `answer`. Needs root.
class StrangerPlugin {
 public:
  StrangerPlugin(uid_t uid, std::string answer) : answer_(std::move(answer)) {
    int ports[2];
    if (::pipe(ports) != 0 || ::pipe(release_) != 0) std::abort();
    child_ = tellora::testing::ForkAs(uid, [&] { return Serve(ports[1]); });
    if (::read(ports[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
    ::close(ports[0]);
    ::close(ports[1]);
  }
  ~StrangerPlugin() { (void)Stop(); }
  StrangerPlugin(const StrangerPlugin&) = delete;
  StrangerPlugin& operator=(const StrangerPlugin&) = delete;

  // 0 when the child could not start.
  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Ends the child; how many requests it got, or -1 when it failed.
  int Stop() {
    if (child_ <= 0) return -1;
    (void)!::write(release_[1], "x", 1);
    const int status = tellora::testing::ExitStatus(child_);
    child_ = -1;
    ::close(release_[0]);
    ::close(release_[1]);
    return status < kCountLimit ? status : -1;
  }

 private:
  static constexpr int kCountLimit = 90;  // exit statuses above are the child's failures

  // In the child: async-signal-safe calls only.
  int Serve(int reportPort) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const std::uint16_t port = BindLoopback(fd);
    if (port == 0 || ::write(reportPort, &port, sizeof port) != sizeof port) return 91;
    int requests = 0;
    char buffer[4096];
    pollfd waits[2] = {{fd, POLLIN, 0}, {release_[0], POLLIN, 0}};
    for (;;) {
      if (::poll(waits, 2, -1) < 0) continue;
      if (waits[1].revents != 0) return requests < kCountLimit ? requests : kCountLimit - 1;
      sockaddr_in from{};
      socklen_t length = sizeof from;
      if (::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) <
          0) {
        continue;
      }
      ++requests;
      ::sendto(fd, answer_.data(), answer_.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  const std::string answer_;
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace tellora::tray::network::fakes
