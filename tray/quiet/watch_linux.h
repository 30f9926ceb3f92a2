// The parts of the Linux watcher, shared by its files. Everything here but Readings belongs to
// the watcher's thread: sd-bus, xcb and GSettings objects are not thread-safe, so they are made,
// used and dropped there, and what they read reaches other threads only through Readings.
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/error.h"
#include "tray/quiet/desktop_watch.h"
#include "tray/quiet/readings.h"

namespace tellora::tray::quiet {

// How a source hands over what it read. A source that cannot be read holds nothing, and that
// is logged at Info once in the watcher's life, however often it happens.
class Reporter {
 public:
  Reporter(NoteLine note, Readings& readings) : note_(std::move(note)), readings_(readings) {}

  void Holds(Source source, bool holds) { readings_.Set(source, holds); }
  void Unreadable(Source source, std::string_view why);

 private:
  NoteLine note_;
  Readings& readings_;
  std::array<bool, kSourceCount> logged_{};  // indexed by Source
};

// A connection the watcher's poll loop waits on.
class Channel {
 public:
  virtual ~Channel() = default;
  // Appends the descriptors to wait for and lowers `timeoutMs` (-1: none) to when the channel
  // must run even if nothing arrives.
  virtual void Prepare(std::vector<pollfd>& fds, int& timeoutMs) = 0;
  // Handles whatever arrived; `polled` are the entries Prepare appended. false: the connection
  // is gone for good, its sources were reported unreadable, and the loop drops it.
  virtual bool Dispatch(std::span<const pollfd> polled) = 0;
};

// sd-bus references held as values.
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// The text of a failed sd-bus operation: the D-Bus error's message when there is one, else the
// system's text of the negative errno `result`.
std::string BusErrorText(int result, const sd_bus_error* error = nullptr);

// What a PropertiesChanged signal says of one boolean property.
struct PropertyNews {
  std::optional<bool> value;  // the new value, when the signal carries it
  bool invalidated = false;   // changed, value not sent: read it again
};
Result<PropertyNews> ReadPropertyNews(sd_bus_message* signal, std::string_view interface,
                                      std::string_view property);

// One flag that a desktop service keeps on a bus. It is read at start and whenever the
// service's name gains an owner, and followed through the service's signals in between; a
// service that is absent, leaves or fails to answer holds nothing.
class ServiceFlag {
 public:
  ServiceFlag(sd_bus* bus, Reporter& reporter, Source source, std::string service)
      : bus_(bus), reporter_(reporter), source_(source), service_(std::move(service)) {}
  virtual ~ServiceFlag() = default;
  ServiceFlag(const ServiceFlag&) = delete;
  ServiceFlag& operator=(const ServiceFlag&) = delete;

  // Installs the matches, then asks for the first reading. An error: it cannot be followed.
  Status Start();
  Source source() const { return source_; }

 protected:
  // Installs the matches of the service's own signals.
  virtual Status Follow() = 0;
  // Asks the service for the flag (through Ask).
  virtual void Read() = 0;

  // A method call to the service.
  Result<Message> NewCall(const char* path, const char* interface, const char* member);
  // A call of org.freedesktop.DBus.Properties.Get for one property.
  Result<Message> NewPropertyGet(const char* path, const char* interface, const char* property);
  // Sends `call` without starting a service that is not running; `onReply` gets a successful
  // reply, a failure makes the flag unreadable. A new call drops the answer to the one before.
  void Ask(Result<Message> call, std::function<void(sd_bus_message*)> onReply);
  // Whether `signal` was sent by the service's current owner. Other peers may emit signals of
  // the same name; only the owner that last answered is believed.
  bool FromService(sd_bus_message* signal) const;
  // Installs a match rule whose signals go to OnSignal.
  Status Match(Slot& slot, const std::string& rule);
  virtual void OnSignal(sd_bus_message* signal) = 0;

  void Holds(bool holds) { reporter_.Holds(source_, holds); }
  void Unreadable(std::string_view why) { reporter_.Unreadable(source_, why); }
  sd_bus* bus() const { return bus_; }

 private:
  // sd-bus callbacks; `self` is the flag.
  static int ReplyThunk(sd_bus_message* reply, void* self, sd_bus_error*);
  static int SignalThunk(sd_bus_message* signal, void* self, sd_bus_error*);
  static int OwnerChangedThunk(sd_bus_message* signal, void* self, sd_bus_error*);
  void OnOwnerChanged(sd_bus_message* signal);

  sd_bus* bus_;
  Reporter& reporter_;
  const Source source_;
  const std::string service_;
  std::string owner_;  // the unique name that answered last; empty when unknown
  Slot ownerMatch_;
  Slot pendingCall_;
  std::function<void(sd_bus_message*)> onReply_;
};

std::unique_ptr<ServiceFlag> MakeSessionLock(sd_bus* systemBus, Reporter& reporter);
std::unique_ptr<ServiceFlag> MakeScreenSaver(sd_bus* sessionBus, Reporter& reporter);
std::unique_ptr<ServiceFlag> MakeNotificationsInhibited(sd_bus* sessionBus, Reporter& reporter);

enum class BusKind { kSystem, kSession };
struct FlagKind {
  Source source;
  std::unique_ptr<ServiceFlag> (*make)(sd_bus*, Reporter&);
};

// Opens the bus and starts a flag of each kind. A flag that cannot start, and every flag when
// the bus cannot be opened, is reported unreadable; nullptr when none is left to follow.
std::unique_ptr<Channel> OpenBusWatch(BusKind kind, const std::vector<FlagKind>& kinds,
                                      Reporter& reporter);

// Whether the active X11 window is full screen (the display named by DISPLAY). An error when
// there is no display to watch.
Result<std::unique_ptr<Channel>> OpenFullScreenWatch(Reporter& reporter);

// Whether GNOME's notification banners are off (GSettings). An error when the desktop has no
// such setting.
Result<std::unique_ptr<Channel>> OpenShowBannersWatch(Reporter& reporter);

}  // namespace tellora::tray::quiet
