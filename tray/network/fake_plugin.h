// Test support: a stand-in for the plugin's event channel server on 127.0.0.1 and a port of
// the system's choosing. Every request is recorded, then answered with what `answer` gives
// for it (nullopt: no answer at all).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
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
#include "model/tellora/ui_event.h"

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

}  // namespace tellora::tray::network::fakes
