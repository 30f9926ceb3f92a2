// The desktop parts the tests play: services on a bus (StandIn) and the window manager's
// properties on an X display (WindowManagerPart).
#include <cstring>

#include "tray/quiet/test_support_linux.h"

namespace tellora::tray::quiet::testing {

namespace {

// Where a flag lives on the bus. Serve registers its object there and Announce signals from the
// same place, so the two cannot drift apart.
struct Service {
  const char* name;
  const char* path;
  const char* interface;
  const char* property;  // null: announced with a signal of its own
};

// The session lock is handled after the switch, which gives every path a return value.
Service ServiceOf(Flag flag) {
  switch (flag) {
    case Flag::kScreenSaverActive:
      return {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
              "org.freedesktop.ScreenSaver", nullptr};
    case Flag::kNotificationsInhibited:
      return {"org.freedesktop.Notifications", "/org/freedesktop/Notifications",
              "org.freedesktop.Notifications", "Inhibited"};
    case Flag::kSessionLocked:
      break;
  }
  return {"org.freedesktop.login1", "/org/freedesktop/login1/session/_37",
          "org.freedesktop.login1.Session", "LockedHint"};
}

// sd-bus reports failure as a negative errno, so r is negated for strerror: -ENOENT becomes the
// text for ENOENT.
Status Failed(const char* what, int r) {
  return Fail(std::string(what) + ": " + std::strerror(-r));
}

}  // namespace

Result<std::unique_ptr<StandIn>> StandIn::Connect(const std::string& address) {
  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  // Each step runs only if the one before succeeded, so the first failure reaches the single check
  // below. The client flag must be set before the start, which then registers the connection with
  // the bus daemon.
  if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
  if (r >= 0) r = sd_bus_start(bus);
  if (r < 0) {
    // Accepts null, which is what `bus` still is when sd_bus_new itself failed.
    sd_bus_unref(bus);
    return Fail(Failed("connecting the stand-in", r).error());
  }
  return std::unique_ptr<StandIn>(new StandIn(bus));
}

StandIn::~StandIn() {
  // The slots go first, as each belongs to the connection; the call after them sends what is still
  // queued before closing it.
  for (sd_bus_slot* object : objects_) sd_bus_slot_unref(object);
  sd_bus_flush_close_unref(bus_);
}

Status StandIn::Serve(Flag flag, bool value) {
  // The tables are static because sd-bus keeps pointing at them for as long as the objects are
  // registered.
  static const sd_bus_vtable kScreenSaver[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetActive", "", "b", GetActive, 0),
      SD_BUS_SIGNAL("ActiveChanged", "b", 0), SD_BUS_VTABLE_END};
  // One table serves both property flags, so GetFlag has to tell them apart by the property's
  // name. The properties carry no change flags, since Announce builds their signals by hand.
  static const sd_bus_vtable kProperty[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("Inhibited", "b", GetFlag, 0, 0),
      SD_BUS_PROPERTY("LockedHint", "b", GetFlag, 0, 0), SD_BUS_VTABLE_END};
  static const sd_bus_vtable kManager[] = {SD_BUS_VTABLE_START(0),
                                           SD_BUS_METHOD("GetSession", "s", "o", GetSession, 0),
                                           SD_BUS_VTABLE_END};
  const Service service = ServiceOf(flag);
  // Stored before the name is claimed, so whoever reads as soon as the service appears gets this
  // value.
  values_[flag] = value;
  // Leave gives up only the name and keeps the objects, and registering the same interface twice
  // on one path would fail, so a returning service just claims its name again.
  if (!served_.insert(flag).second) return OwnNameOnly(flag);  // back after leaving
  sd_bus_slot* slot = nullptr;
  // `this` is handed to the callbacks as their `self` argument.
  int r = sd_bus_add_object_vtable(bus_, &slot, service.path, service.interface,
                                   service.property ? kProperty : kScreenSaver, this);
  if (r >= 0) objects_.push_back(slot);
  // The lock needs a second object: a watcher first asks the manager for the session's path and
  // only then reads LockedHint there.
  if (r >= 0 && flag == Flag::kSessionLocked) {
    r = sd_bus_add_object_vtable(bus_, &slot, "/org/freedesktop/login1",
                                 "org.freedesktop.login1.Manager", kManager, this);
    if (r >= 0) objects_.push_back(slot);
  }
  if (r < 0) return Failed("serving", r);
  return OwnNameOnly(flag);
}

Status StandIn::OwnNameOnly(Flag flag) {
  // With no flags the request neither queues nor replaces: it fails if another connection owns the
  // name, and also if this one already does.
  if (int r = sd_bus_request_name(bus_, ServiceOf(flag).name, 0); r < 0) return Failed("own", r);
  return {};
}

Status StandIn::Leave(Flag flag) {
  if (int r = sd_bus_release_name(bus_, ServiceOf(flag).name); r < 0) return Failed("leave", r);
  return {};
}

Status StandIn::Set(Flag flag, bool value, bool invalidate) {
  // Stored before the signal goes out, so a watcher that answers an invalidation by reading the
  // property gets the new value.
  values_[flag] = value;
  return Announce(flag, value, invalidate);
}

// Leaves values_ alone, so a later read still answers the old value. The signal is sent whether or
// not this connection owns the service's name.
Status StandIn::Impersonate(Flag flag, bool value) { return Announce(flag, value, false); }

Status StandIn::Announce(Flag flag, bool value, bool invalidate) {
  const Service service = ServiceOf(flag);
  const char* properties = "org.freedesktop.DBus.Properties";
  int r = 0;
  // The screen saver's own signal always carries the value, so `invalidate` has no effect on it.
  if (service.property == nullptr) {
    r = sd_bus_emit_signal(bus_, service.path, service.interface, "ActiveChanged", "b", value);
  } else if (invalidate) {
    // The body is the interface, the changed properties and the invalidated names. Here 0 changed
    // entries are followed by 1 invalidated name, so the receiver learns that the value changed
    // but not what it is.
    r = sd_bus_emit_signal(bus_, service.path, properties, "PropertiesChanged", "sa{sv}as",
                           service.interface, 0, 1, service.property);
  } else {
    // Here 1 changed entry carries the name and a variant of type "b", then 0 invalidated names.
    // The bool is promoted to int when passed, which is the size sd-bus reads for "b".
    r = sd_bus_emit_signal(bus_, service.path, properties, "PropertiesChanged", "sa{sv}as",
                           service.interface, 1, service.property, "b", value, 0);
  }
  if (r < 0) return Failed("announcing", r);
  return {};
}

// The daemon handles one connection's messages in order, so once GetId is answered it has already
// taken in every signal and name request sent before it.
Status StandIn::RoundTrip() {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetId", nullptr, &reply, "");
  sd_bus_message_unref(reply);
  if (r < 0) return Failed("round trip", r);
  return {};
}

void StandIn::Pump() {
  // A positive result means something was handled and more may wait; 0 or an error ends the loop.
  // It never blocks, so calls that arrive later need another Pump.
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}

int StandIn::GetActive(sd_bus_message* call, void* self, sd_bus_error*) {
  auto* standIn = static_cast<StandIn*>(self);
  return sd_bus_reply_method_return(call, "b", standIn->values_[Flag::kScreenSaverActive]);
}

int StandIn::GetSession(sd_bus_message* call, void*, sd_bus_error* error) {
  const char* id = nullptr;
  if (int r = sd_bus_message_read(call, "s", &id); r < 0) return r;
  if (std::strcmp(id, kSessionId) != 0) {
    // Returns a negative errno as well as filling `error`, which makes sd-bus send the caller an
    // error reply.
    return sd_bus_error_setf(error, "org.freedesktop.login1.NoSuchSession", "No session '%s' known",
                             id);
  }
  // The same path that Serve registers and Announce signals from, so a watcher comparing a
  // signal's path with this answer finds them equal.
  return sd_bus_reply_method_return(call, "o", ServiceOf(Flag::kSessionLocked).path);
}

int StandIn::GetFlag(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                     void* self, sd_bus_error*) {
  auto* standIn = static_cast<StandIn*>(self);
  // Only the two names in Serve's kProperty table lead here, so whatever is not Inhibited is
  // LockedHint.
  const Flag flag = std::strcmp(property, "Inhibited") == 0 ? Flag::kNotificationsInhibited
                                                            : Flag::kSessionLocked;
  return sd_bus_message_append(reply, "b", standIn->values_[flag]);
}

Result<std::unique_ptr<WindowManagerPart>> WindowManagerPart::Connect(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
  // failed object still needs its disconnect.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return Fail("cannot connect to " + display);
  }
  return std::unique_ptr<WindowManagerPart>(new WindowManagerPart(connection));
}

// Takes the root of the display's first screen, whatever screen number the display string names.
WindowManagerPart::WindowManagerPart(xcb_connection_t* connection)
    : connection_(connection),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

xcb_window_t WindowManagerPart::NewWindow() {
  const xcb_window_t window = xcb_generate_id(connection_);
  // The window is never mapped: it only has to exist so that properties can be set on it. Its size
  // of 10 by 10 has no meaning.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  // xcb buffers requests, so without the flush the server might not see this one until much later.
  xcb_flush(connection_);
  return window;
}

void WindowManagerPart::SetActive(xcb_window_t window) {
  const xcb_atom_t active = Atom("_NET_ACTIVE_WINDOW");
  // No active window is shown by removing the property, not by writing a zero window into it.
  if (window == XCB_NONE) {
    xcb_delete_property(connection_, root_, active);
  } else {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active, XCB_ATOM_WINDOW, 32, 1,
                        &window);
  }
  xcb_flush(connection_);
}

void WindowManagerPart::SetStates(xcb_window_t window, const std::vector<std::string>& states) {
  std::vector<xcb_atom_t> atoms;
  for (const std::string& state : states) atoms.push_back(Atom(state));
  // Replaces the whole list, so states left out are cleared and an empty vector leaves an empty
  // property. The length counts 32-bit items, not bytes: two states pass 2 and send 8 bytes.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_STATE"),
                      XCB_ATOM_ATOM, 32, atoms.size(), atoms.data());
  xcb_flush(connection_);
}

void WindowManagerPart::SetPid(xcb_window_t window, std::uint32_t pid) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                      XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_flush(connection_);
}

xcb_atom_t WindowManagerPart::Atom(const std::string& name) {
  // The 0 asks the server to create a missing atom, so XCB_NONE comes back only when the request
  // fails. Waiting for the reply makes each lookup a round trip.
  auto cookie = xcb_intern_atom(connection_, 0, name.size(), name.c_str());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  // The reply is allocated by xcb and owned by the caller; free accepts the null of a failed
  // request.
  free(reply);
  return atom;
}

}  // namespace tellora::tray::quiet::testing
