// Chan<T>: a first-in, first-out queue between threads with a fixed capacity.
//
// - Capacity 0 is a hand-off: Send completes only when a receiver takes the value.
// - kUnbounded never makes a sender wait.
// - Close ends the channel: receivers still get every buffered value, then nullopt; sending on
//   a closed channel returns false and drops the value; closing twice does nothing. Senders
//   blocked when the channel closes return false.
// - Every blocking receive has a form that takes a std::stop_token and returns nullopt as
//   soon as a stop is requested: a task waits for its work and its stop in one call.
// - To wait on several channels at once, see select.h.
//
// Thread-safe: every operation may be called from any thread. A Chan is neither copied nor
// moved; share it through std::shared_ptr (MakeChan) or by reference when its owner outlives
// every user.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "common/chan/waiter.h"

namespace tellora {

namespace detail {
template <class... T>
class Selector;
}  // namespace detail

template <class T>
class Chan {
 public:
  static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

  explicit Chan(std::size_t capacity) : capacity_(capacity) {}
  Chan(const Chan&) = delete;
  Chan& operator=(const Chan&) = delete;

  // Blocks while the channel is full (for capacity 0: until a receiver takes the value).
  // False when the channel is closed, before or while waiting.
  bool Send(T value);
  // Sends only if that needs no waiting.
  bool TrySend(T value);

  // The next value; nullopt once the channel is closed and drained.
  std::optional<T> Receive() { return ReceiveWithin(detail::Waiter::Deadline{}, true); }
  // The next value; nullopt once the channel is closed and drained or `stop` is requested
  // (a requested stop wins over a waiting value).
  std::optional<T> Receive(std::stop_token stop) {
    return ReceiveWithin(detail::Waiter::Deadline{}, true, std::move(stop));
  }
  // The next value if one is ready now (or a sender is waiting).
  std::optional<T> TryReceive() { return ReceiveWithin(detail::Waiter::Deadline{}, false); }
  // nullopt when nothing arrived by `deadline` or the channel is closed and drained; Closed()
  // tells which.
  std::optional<T> ReceiveUntil(std::chrono::steady_clock::time_point deadline) {
    return ReceiveWithin(deadline, true);
  }
  template <class Rep, class Period>
  std::optional<T> ReceiveFor(std::chrono::duration<Rep, Period> timeout) {
    return ReceiveUntil(std::chrono::steady_clock::now() +
                        std::chrono::ceil<std::chrono::steady_clock::duration>(timeout));
  }

  void Close();
  bool Closed() const;
  // Values waiting in the buffer (senders blocked on a full channel are not counted).
  std::size_t Size() const;
  std::size_t Capacity() const { return capacity_; }

 private:
  template <class... U>
  friend class detail::Selector;
  enum class Poll { kEmpty, kValue, kClosed };

  std::optional<T> ReceiveWithin(detail::Waiter::Deadline deadline, bool wait,
                                 std::stop_token stop = {});
  // The helpers below run with mu_ held.
  Poll TakeLocked(std::optional<T>& out);
  bool OfferLocked(T& value);
  void Forget(detail::ParkedReceiver<T>* receiver) { std::erase(receivers_, receiver); }

  const std::size_t capacity_;
  mutable std::mutex mu_;
  // Guarded by mu_. Receivers park only while the buffer is empty and no sender is parked;
  // senders park only while no live receiver is parked and the buffer is full.
  std::deque<T> buffer_;
  std::deque<detail::ParkedReceiver<T>*> receivers_;
  std::deque<detail::ParkedSender<T>*> senders_;
  bool closed_ = false;
};

template <class T>
std::shared_ptr<Chan<T>> MakeChan(std::size_t capacity) {
  return std::make_shared<Chan<T>>(capacity);
}

// One receive case of a Select (select.h). Refers to the channel; it does not keep it alive.
template <class T>
struct RecvCase {
  explicit RecvCase(Chan<T>& channel) : chan(&channel) {}
  explicit RecvCase(const std::shared_ptr<Chan<T>>& channel) : chan(channel.get()) {}
  Chan<T>* chan;
};

template <class T>
bool Chan<T>::Send(T value) {
  std::unique_lock lock(mu_);
  if (closed_) return false;
  if (OfferLocked(value)) return true;
  detail::Waiter waiter;
  detail::ParkedSender<T> parked{&waiter, &value};
  senders_.push_back(&parked);
  lock.unlock();
  // Whoever claims a parked sender also removes it from senders_.
  return waiter.Wait(detail::Waiter::Deadline{}) == detail::ParkedSender<T>::kTaken;
}

template <class T>
bool Chan<T>::TrySend(T value) {
  std::lock_guard lock(mu_);
  return !closed_ && OfferLocked(value);
}

template <class T>
std::optional<T> Chan<T>::ReceiveWithin(detail::Waiter::Deadline deadline, bool wait,
                                        std::stop_token stop) {
  std::optional<T> out;
  if (stop.stop_requested()) return out;
  std::unique_lock lock(mu_);
  if (TakeLocked(out) != Poll::kEmpty || !wait) return out;
  detail::Waiter waiter;
  detail::ParkedReceiver<T> parked{&waiter, 0, &out};
  receivers_.push_back(&parked);
  lock.unlock();
  if (waiter.Wait(deadline, std::move(stop)) < 0) {  // timed out or stopped
    lock.lock();
    Forget(&parked);
  }
  return out;
}

template <class T>
void Chan<T>::Close() {
  std::lock_guard lock(mu_);
  if (closed_) return;
  closed_ = true;
  for (auto* receiver : receivers_) receiver->waiter->Claim(receiver->outcome, [] {});
  receivers_.clear();
  for (auto* sender : senders_) sender->waiter->Claim(detail::ParkedSender<T>::kClosed, [] {});
  senders_.clear();
}

template <class T>
bool Chan<T>::Closed() const {
  std::lock_guard lock(mu_);
  return closed_;
}

template <class T>
std::size_t Chan<T>::Size() const {
  std::lock_guard lock(mu_);
  return buffer_.size();
}

template <class T>
typename Chan<T>::Poll Chan<T>::TakeLocked(std::optional<T>& out) {
  while (!senders_.empty()) {
    auto* sender = senders_.front();
    senders_.pop_front();
    // A parked sender means the buffer is full: take its oldest value, keep the order.
    bool taken = sender->waiter->Claim(detail::ParkedSender<T>::kTaken, [&] {
      if (buffer_.empty()) {
        out = std::move(*sender->value);
      } else {
        out = std::move(buffer_.front());
        buffer_.pop_front();
        buffer_.push_back(std::move(*sender->value));
      }
    });
    if (taken) return Poll::kValue;
  }
  if (!buffer_.empty()) {
    out = std::move(buffer_.front());
    buffer_.pop_front();
    return Poll::kValue;
  }
  return closed_ ? Poll::kClosed : Poll::kEmpty;
}

template <class T>
bool Chan<T>::OfferLocked(T& value) {
  while (!receivers_.empty()) {
    auto* receiver = receivers_.front();
    receivers_.pop_front();
    // A Select parked here may have been claimed by another of its channels: skip it.
    if (receiver->waiter->Claim(receiver->outcome, [&] { *receiver->slot = std::move(value); })) {
      return true;
    }
  }
  if (buffer_.size() >= capacity_) return false;
  buffer_.push_back(std::move(value));
  return true;
}

}  // namespace tellora
