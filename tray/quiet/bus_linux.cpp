// The D-Bus half of the watcher: a connection per bus, the flags read through it, and what the
// flags share (asking without activating, believing only the owner, following the owner).
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

std::string BusErrorText(int result, const sd_bus_error* error) {
  if (error != nullptr && error->message != nullptr) return error->message;
  return std::system_category().message(-result);
}

namespace {

// The new value of `property` in the entries of the dictionary being read, if it is there.
Result<std::optional<bool>> ReadChangedValue(sd_bus_message* signal, std::string_view property) {
  std::optional<bool> found;
  int r = sd_bus_message_enter_container(signal, 'a', "{sv}");
  while (r >= 0 && (r = sd_bus_message_enter_container(signal, 'e', "sv")) > 0) {
    const char* name = nullptr;
    int value = 0;
    r = sd_bus_message_read(signal, "s", &name);
    if (r >= 0 && property == name) {
      r = sd_bus_message_read(signal, "v", "b", &value);
      found = value != 0;
    } else if (r >= 0) {
      r = sd_bus_message_skip(signal, "v");
    }
    if (r >= 0) r = sd_bus_message_exit_container(signal);
  }
  if (r >= 0) r = sd_bus_message_exit_container(signal);
  if (r < 0) return Fail("unreadable PropertiesChanged: " + BusErrorText(r));
  return found;
}

// Whether `property` is among the invalidated names that end the signal.
Result<bool> ReadInvalidated(sd_bus_message* signal, std::string_view property) {
  bool found = false;
  int r = sd_bus_message_enter_container(signal, 'a', "s");
  const char* name = nullptr;
  while (r >= 0 && (r = sd_bus_message_read(signal, "s", &name)) > 0) found |= property == name;
  if (r >= 0) r = sd_bus_message_exit_container(signal);
  if (r < 0) return Fail("unreadable PropertiesChanged: " + BusErrorText(r));
  return found;
}

}  // namespace

Result<PropertyNews> ReadPropertyNews(sd_bus_message* signal, std::string_view interface,
                                      std::string_view property) {
  const char* changedInterface = nullptr;
  if (int r = sd_bus_message_read(signal, "s", &changedInterface); r < 0) {
    return Fail("unreadable PropertiesChanged: " + BusErrorText(r));
  }
  if (interface != changedInterface) return PropertyNews{};
  auto value = ReadChangedValue(signal, property);
  if (!value) return Fail(value.error());
  auto invalidated = ReadInvalidated(signal, property);
  if (!invalidated) return Fail(invalidated.error());
  return PropertyNews{*value, *invalidated};
}

Status ServiceFlag::Start() {
  const std::string ownerRule =
      "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
      "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
      service_ + "'";
  sd_bus_slot* slot = nullptr;
  if (int r = sd_bus_add_match(bus_, &slot, ownerRule.c_str(), OwnerChangedThunk, this); r < 0) {
    return Fail("following the owner of " + service_ + ": " + BusErrorText(r));
  }
  ownerMatch_.reset(slot);
  if (Status followed = Follow(); !followed) return followed;
  Read();
  return {};
}

Result<Message> ServiceFlag::NewCall(const char* path, const char* interface, const char* member) {
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(bus_, &call, service_.c_str(), path, interface, member);
  if (r < 0) return Fail(std::string("calling ") + member + ": " + BusErrorText(r));
  // A desktop service that is not running stays so: the tray only reads what is there.
  sd_bus_message_set_auto_start(call, 0);
  return Message(call);
}

Result<Message> ServiceFlag::NewPropertyGet(const char* path, const char* interface,
                                            const char* property) {
  auto call = NewCall(path, "org.freedesktop.DBus.Properties", "Get");
  if (!call) return call;
  if (int r = sd_bus_message_append(call->get(), "ss", interface, property); r < 0) {
    return Fail(std::string("asking for ") + property + ": " + BusErrorText(r));
  }
  return call;
}

void ServiceFlag::Ask(Result<Message> call, std::function<void(sd_bus_message*)> onReply) {
  pendingCall_.reset();
  if (!call) return Unreadable(call.error().Text());
  sd_bus_slot* slot = nullptr;
  if (int r = sd_bus_call_async(bus_, &slot, call->get(), ReplyThunk, this, 0); r < 0) {
    return Unreadable(BusErrorText(r));
  }
  pendingCall_.reset(slot);
  onReply_ = std::move(onReply);
}

bool ServiceFlag::FromService(sd_bus_message* signal) const {
  const char* sender = sd_bus_message_get_sender(signal);
  return !owner_.empty() && sender != nullptr && owner_ == sender;
}

Status ServiceFlag::Match(Slot& slot, const std::string& rule) {
  sd_bus_slot* added = nullptr;
  if (int r = sd_bus_add_match(bus_, &added, rule.c_str(), SignalThunk, this); r < 0) {
    return Fail("adding the match " + rule + ": " + BusErrorText(r));
  }
  slot.reset(added);
  return {};
}

int ServiceFlag::ReplyThunk(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* flag = static_cast<ServiceFlag*>(self);
  // The handler may ask again, which replaces both; sd-bus keeps the slot alive until we return.
  Slot answered = std::move(flag->pendingCall_);
  auto onReply = std::move(flag->onReply_);
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    flag->Unreadable(BusErrorText(-EIO, sd_bus_message_get_error(reply)));
    return 0;
  }
  if (const char* sender = sd_bus_message_get_sender(reply)) flag->owner_ = sender;
  onReply(reply);
  return 0;
}

int ServiceFlag::SignalThunk(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto* flag = static_cast<ServiceFlag*>(self);
  if (flag->FromService(signal)) flag->OnSignal(signal);
  return 0;
}

int ServiceFlag::OwnerChangedThunk(sd_bus_message* signal, void* self, sd_bus_error*) {
  static_cast<ServiceFlag*>(self)->OnOwnerChanged(signal);
  return 0;
}

void ServiceFlag::OnOwnerChanged(sd_bus_message* signal) {
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) return;
  owner_ = newOwner;
  if (!owner_.empty()) return Read();
  pendingCall_.reset();
  Unreadable(service_ + " left the bus");
}

namespace {

struct BusClose {
  // Not flushed: the watcher has nothing left to say, and a stuck peer must not hold it up.
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

const char* NameOf(BusKind kind) { return kind == BusKind::kSystem ? "system bus" : "session bus"; }

// Milliseconds from now to `deadline`, a CLOCK_MONOTONIC time in µs as sd-bus gives it; rounded
// up so that the poll does not wake just before it.
int MillisecondsUntil(std::uint64_t deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowUs = now.tv_sec * 1000000ULL + now.tv_nsec / 1000;
  if (deadline <= nowUs) return 0;
  const std::uint64_t ms = (deadline - nowUs + 999) / 1000;
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

class BusWatch : public Channel {
 public:
  BusWatch(BusKind kind, Bus bus, Reporter& reporter)
      : kind_(kind), bus_(std::move(bus)), reporter_(reporter) {}

  void Add(const FlagKind& kind) {
    auto flag = kind.make(bus_.get(), reporter_);
    Status started = flag->Start();
    if (started) return flags_.push_back(std::move(flag));
    reporter_.Unreadable(kind.source, started.error().Text());
  }
  bool Empty() const { return flags_.empty(); }

  void Prepare(std::vector<pollfd>& fds, int& timeoutMs) override {
    const int events = sd_bus_get_events(bus_.get());
    fds.push_back({sd_bus_get_fd(bus_.get()), static_cast<short>(events > 0 ? events : 0), 0});
    std::uint64_t deadline = UINT64_MAX;
    // A closed connection has no events: Dispatch at once tells why.
    if (events < 0) deadline = 0;
    if (events >= 0 && sd_bus_get_timeout(bus_.get(), &deadline) < 0) deadline = UINT64_MAX;
    if (deadline == UINT64_MAX) return;
    const int ms = MillisecondsUntil(deadline);
    if (timeoutMs < 0 || ms < timeoutMs) timeoutMs = ms;
  }

  bool Dispatch(std::span<const pollfd>) override {
    int r = 0;
    while ((r = sd_bus_process(bus_.get(), nullptr)) > 0) {
    }
    if (r >= 0 && sd_bus_is_open(bus_.get()) > 0) return true;
    const std::string why = std::string("the ") + NameOf(kind_) +
                            " closed: " + (r < 0 ? BusErrorText(r) : std::string("disconnected"));
    for (const auto& flag : flags_) reporter_.Unreadable(flag->source(), why);
    return false;
  }

 private:
  const BusKind kind_;
  Bus bus_;  // declared before the flags: it closes after their slots are gone
  Reporter& reporter_;
  std::vector<std::unique_ptr<ServiceFlag>> flags_;
};

Result<Bus> OpenBus(BusKind kind) {
  sd_bus* bus = nullptr;
  const int r = kind == BusKind::kSystem ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus);
  if (r < 0) return Fail(std::string("no ") + NameOf(kind) + ": " + BusErrorText(r));
  // Also bounds the matches added at start, which wait for the bus: a stuck bus or service
  // costs the watcher (and the tray's exit) at most this long.
  sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  return Bus(bus);
}

}  // namespace

std::unique_ptr<Channel> OpenBusWatch(BusKind kind, const std::vector<FlagKind>& kinds,
                                      Reporter& reporter) {
  auto bus = OpenBus(kind);
  if (!bus) {
    for (const FlagKind& flag : kinds) reporter.Unreadable(flag.source, bus.error().Text());
    return nullptr;
  }
  auto watch = std::make_unique<BusWatch>(kind, std::move(*bus), reporter);
  for (const FlagKind& flag : kinds) watch->Add(flag);
  if (watch->Empty()) return nullptr;
  return watch;
}

}  // namespace tellora::tray::quiet
