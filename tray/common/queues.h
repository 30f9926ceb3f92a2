// The queues between the tray's tasks and its window layer.
//  - StopChan (capacity 2): a value tells the poll task to end.
//  - PopoverChan (hand-off): actions reported by the windows, read by the window-event task.
//  - MenuChan (unbounded, so the main thread never waits): ids of chosen menu entries.
//  - OutEventsChan (capacity 10000): events going back to the plugin.
// Thread-safety: see common/chan/chan.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/chan/chan.h"
#include "model/tellora/ui_event.h"
#include "tray/common/message_params.h"

namespace tellora::tray {

using StopChan = Chan<bool>;
using PopoverChan = Chan<MessageParams>;
using MenuChan = Chan<std::int32_t>;
using OutEventsChan = Chan<model::UIEvent>;

inline constexpr std::size_t kStopCapacity = 2;
inline constexpr std::size_t kOutEventsCapacity = 10000;

}  // namespace tellora::tray
