#include "tray/src/named_event.h"

namespace tellora::tray::app {

// Nothing delivers a named stop event to the tray on macOS.
struct NamedEventListener::Impl {};

NamedEventListener::NamedEventListener(std::string /*eventName*/, std::function<void()> /*onEvent*/)
    : impl_(std::make_unique<Impl>()) {}

NamedEventListener::~NamedEventListener() = default;

}  // namespace tellora::tray::app
