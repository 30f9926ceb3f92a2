// The queues between the tray's tasks and its window layer.
//  - PopoverChan (hand-off): actions reported by the windows, read by the window-event task.
//  - MenuChan (unbounded, so the main thread never waits): ids of chosen menu entries.
//  - OutEventsChan (capacity 10000): events going back to the plugin.
// The tray's stop is no queue: it is one std::stop_source, handed to whoever may end the tray
// (Quit), whose token the poll task waits with.
// Thread-safety: see common/chan/chan.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/chan/chan.h"
#include "model/tellora/ui_event.h"
#include "tray/common/message_params.h"

namespace tellora::tray {

using PopoverChan = Chan<MessageParams>;
using MenuChan = Chan<std::int32_t>;
using OutEventsChan = Chan<model::UIEvent>;

inline constexpr std::size_t kOutEventsCapacity = 10000;

}  // namespace tellora::tray
