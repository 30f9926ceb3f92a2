// Internal to Select (select.h): one Selector serves one call. With every channel locked it
// takes from the first ready case in a random order; otherwise it parks one receiver per case
// on a shared Waiter, so the first channel that claims the waiter decides the outcome.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/chan/chan.h"
#include "common/chan/select_support.h"
#include "common/chan/waiter.h"

namespace tellora::detail {

template <class... T>
class Selector {
 public:
  using Result = std::variant<std::optional<T>...>;

  explicit Selector(RecvCase<T>... cases) : chans_{cases.chan...} {}

  // nullopt when no case was ready by `deadline` or `stop` was requested, or at once when
  // `wait` is false.
  std::optional<Result> Run(Waiter::Deadline deadline, bool wait, std::stop_token stop = {}) {
    if (stop.stop_requested()) return std::nullopt;
    LockSet locks(Mutexes());
    for (std::size_t index : RandomOrder(sizeof...(T))) {
      if (OnCase(index, [this](auto I) { return Ready<I>(); })) return Take(index);
    }
    if (!wait) return std::nullopt;
    Waiter waiter;
    ForEachCase([&](auto I) { Park<I>(waiter); });
    locks.Unlock();
    int outcome = waiter.Wait(deadline, std::move(stop));
    // Parked receivers point at this frame: every channel must forget them before returning.
    locks.Lock();
    ForEachCase([this](auto I) { std::get<I>(chans_)->Forget(&std::get<I>(parked_)); });
    if (outcome < 0) return std::nullopt;  // timed out or stopped
    return Take(static_cast<std::size_t>(outcome));
  }

 private:
  template <std::size_t I>
  using Case = std::integral_constant<std::size_t, I>;

  template <class F>
  static void ForEachCase(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (f(Case<I>{}), ...); }
    (std::index_sequence_for<T...>{});
  }

  // Calls f with case `index` as a compile-time constant; returns what f returned.
  template <class F>
  static bool OnCase(std::size_t index, F&& f) {
    bool result = false;
    ForEachCase([&](auto I) {
      if (I == index) result = f(I);
    });
    return result;
  }

  std::vector<std::mutex*> Mutexes() const {
    std::vector<std::mutex*> mutexes;
    ForEachCase([&](auto I) { mutexes.push_back(&std::get<I>(chans_)->mu_); });
    return mutexes;
  }

  template <std::size_t I>
  bool Ready() {
    using Channel = std::tuple_element_t<I, std::tuple<Chan<T>...>>;
    return std::get<I>(chans_)->TakeLocked(std::get<I>(slots_)) != Channel::Poll::kEmpty;
  }

  template <std::size_t I>
  void Park(Waiter& waiter) {
    auto& parked = std::get<I>(parked_);
    parked = {&waiter, static_cast<int>(I), &std::get<I>(slots_)};
    std::get<I>(chans_)->receivers_.push_back(&parked);
  }

  std::optional<Result> Take(std::size_t index) {
    std::optional<Result> result;
    OnCase(index, [&](auto I) {
      result.emplace(std::in_place_index<I>, std::move(std::get<I>(slots_)));
      return true;
    });
    return result;
  }

  std::tuple<Chan<T>*...> chans_;
  std::tuple<std::optional<T>...> slots_;
  std::tuple<ParkedReceiver<T>...> parked_;
};

}  // namespace tellora::detail
