// Waiting on several channels at once.
//
//   while (auto got = Select(stop, RecvCase(reload), RecvCase(inbound))) {
//     switch (got->index()) { case 0: ...; case 1: ... std::get<1>(*got) ... }
//   }
//
// The result is a Selected<T...>: its index() names the case that was ready and the
// alternative holds that case's value, or nullopt when that channel is closed and drained (a
// closed channel is always ready). When several cases are ready, each is equally likely to be
// chosen. Only receiving is offered.
//
// Thread-safe, like Chan; the channels must outlive the call.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

#include "common/chan/chan.h"
#include "common/chan/selector.h"

namespace tellora {

template <class... T>
using Selected = std::variant<std::optional<T>...>;

// Blocks until one case is ready.
template <class... T>
Selected<T...> Select(RecvCase<T>... cases) {
  return *detail::Selector<T...>(cases...).Run(detail::Waiter::Deadline{}, true);
}

// Blocks until one case is ready; nullopt as soon as `stop` is requested (a requested stop
// wins over ready cases). The way a task waits for its work and its stop at once.
template <class... T>
std::optional<Selected<T...>> Select(std::stop_token stop, RecvCase<T>... cases) {
  return detail::Selector<T...>(cases...).Run(detail::Waiter::Deadline{}, true, std::move(stop));
}

// nullopt when no case is ready now.
template <class... T>
std::optional<Selected<T...>> TrySelect(RecvCase<T>... cases) {
  return detail::Selector<T...>(cases...).Run(detail::Waiter::Deadline{}, false);
}

// nullopt when no case became ready by `deadline`.
template <class... T>
std::optional<Selected<T...>> SelectUntil(std::chrono::steady_clock::time_point deadline,
                                          RecvCase<T>... cases) {
  return detail::Selector<T...>(cases...).Run(deadline, true);
}

template <class Rep, class Period, class... T>
std::optional<Selected<T...>> SelectFor(std::chrono::duration<Rep, Period> timeout,
                                        RecvCase<T>... cases) {
  return SelectUntil(std::chrono::steady_clock::now() +
                         std::chrono::ceil<std::chrono::steady_clock::duration>(timeout),
                     cases...);
}

}  // namespace tellora
