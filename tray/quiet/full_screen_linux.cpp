// Whether the active window fills the screen, as the window manager tells it on X11: the root
// window's _NET_ACTIVE_WINDOW names the active window, and that window's _NET_WM_STATE lists
// _NET_WM_STATE_FULLSCREEN while it is full screen. Both are followed through PropertyNotify
// events, on the root window and on whichever window is active.
//
// The tray's own windows (by _NET_WM_PID) never count as the active one: a pop-up shown over a
// presentation takes the focus, and the presentation must still hold the next message back.
#include <stdlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

struct Free {
  void operator()(void* memory) const { ::free(memory); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

struct Atoms {
  xcb_atom_t activeWindow = XCB_NONE;  // _NET_ACTIVE_WINDOW
  xcb_atom_t state = XCB_NONE;         // _NET_WM_STATE
  xcb_atom_t fullScreen = XCB_NONE;    // _NET_WM_STATE_FULLSCREEN
  xcb_atom_t pid = XCB_NONE;           // _NET_WM_PID
};

Result<Atoms> InternAtoms(xcb_connection_t* connection) {
  static constexpr std::array<std::string_view, 4> kNames = {
      "_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_PID"};
  std::array<xcb_intern_atom_cookie_t, kNames.size()> cookies{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    cookies[i] = xcb_intern_atom(connection, 0, kNames[i].size(), kNames[i].data());
  }
  std::array<xcb_atom_t, kNames.size()> atoms{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
    if (!reply) return Fail("the X server did not name the atom " + std::string(kNames[i]));
    atoms[i] = reply->atom;
  }
  return Atoms{atoms[0], atoms[1], atoms[2], atoms[3]};
}

// The root window of screen `number`.
Result<xcb_window_t> RootOf(xcb_connection_t* connection, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
    if (i == number) return screens.data->root;
  }
  return Fail("the X server has no screen " + std::to_string(number));
}

class FullScreenWatch : public Channel {
 public:
  FullScreenWatch(Connection connection, xcb_window_t root, Atoms atoms, Reporter& reporter)
      : connection_(std::move(connection)), root_(root), atoms_(atoms), reporter_(reporter) {}

  void Start() {
    SelectPropertyChanges(root_, true);
    FollowActiveWindow();
    HandleWaitingEvents();  // queued during the reads, where poll() would not see them
  }

  void Prepare(std::vector<pollfd>& fds, int&) override {
    xcb_flush(connection_.get());
    fds.push_back({xcb_get_file_descriptor(connection_.get()), POLLIN, 0});
  }

  bool Dispatch(std::span<const pollfd>) override {
    HandleWaitingEvents();
    if (!xcb_connection_has_error(connection_.get())) return true;
    reporter_.Unreadable(Source::kFullScreen, "the X connection closed");
    return false;
  }

 private:
  // Handling an event makes round trips, which may queue more events: takes them until none.
  void HandleWaitingEvents() {
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
      Handle(*event);
    }
  }

  void Handle(const xcb_generic_event_t& event) {
    // Errors (type 0) come from windows that went away while selected: nothing to do.
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (change.window == root_ && change.atom == atoms_.activeWindow) return FollowActiveWindow();
    if (change.window == active_ && change.atom == atoms_.state) ReadFullScreen();
  }

  // Moves the selection of property changes to the window now active, then reads its state.
  // Selecting before reading misses no change in between.
  void FollowActiveWindow() {
    xcb_window_t active = ReadActiveWindow();
    if (active == root_) active = XCB_NONE;  // the root's selection is never given up
    if (active != XCB_NONE && IsOwnWindow(active)) {
      ownWindowActive_ = true;
      return;  // the answer stays the last one
    }
    // Closing one of our windows leaves none active for a moment, until the window manager
    // gives the focus back to the one below: nothing else took the screen, so the window
    // followed before still decides (should it have gone meanwhile, it no longer holds).
    if (active == XCB_NONE && ownWindowActive_) return ReadFullScreen();
    ownWindowActive_ = false;
    if (active != active_) {
      if (active_ != XCB_NONE) SelectPropertyChanges(active_, false);
      active_ = active;
      if (active_ != XCB_NONE) SelectPropertyChanges(active_, true);
    }
    ReadFullScreen();
  }

  void ReadFullScreen() {
    reporter_.Holds(Source::kFullScreen, active_ != XCB_NONE && IsFullScreen(active_));
  }

  void SelectPropertyChanges(xcb_window_t window, bool on) {
    const std::uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_.get(), window, XCB_CW_EVENT_MASK, &mask);
  }

  // The property's reply; null when the window or the property is gone.
  Owned<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t property,
                                           xcb_atom_t type, std::uint32_t length) {
    auto cookie = xcb_get_property(connection_.get(), 0, window, property, type, 0, length);
    xcb_generic_error_t* error = nullptr;
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_.get(), cookie, &error));
    Owned<xcb_generic_error_t> dropped(error);
    if (!reply || reply->format != 32) return nullptr;
    return reply;
  }

  xcb_window_t ReadActiveWindow() {
    auto reply = Property(root_, atoms_.activeWindow, XCB_ATOM_WINDOW, 1);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  }

  bool IsOwnWindow(xcb_window_t window) {
    auto reply = Property(window, atoms_.pid, XCB_ATOM_CARDINAL, 1);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return false;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) ==
           static_cast<std::uint32_t>(::getpid());
  }

  bool IsFullScreen(xcb_window_t window) {
    // 64 states are far more than any window manager sets at once.
    auto reply = Property(window, atoms_.state, XCB_ATOM_ATOM, 64);
    if (!reply) return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (states[i] == atoms_.fullScreen) return true;
    }
    return false;
  }

  Connection connection_;
  const xcb_window_t root_;
  const Atoms atoms_;
  Reporter& reporter_;
  xcb_window_t active_ = XCB_NONE;  // the window whose property changes are selected
  bool ownWindowActive_ = false;    // one of our windows was the last one made active
};

}  // namespace

Result<std::unique_ptr<Channel>> OpenFullScreenWatch(Reporter& reporter) {
  const char* display = ::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return Fail("no DISPLAY");
  int screen = 0;
  Connection connection(xcb_connect(display, &screen));
  if (int code = xcb_connection_has_error(connection.get()); code != 0) {
    return Fail("cannot connect to the X display " + std::string(display) + " (xcb error " +
                std::to_string(code) + ")");
  }
  auto root = RootOf(connection.get(), screen);
  if (!root) return Fail(root.error());
  auto atoms = InternAtoms(connection.get());
  if (!atoms) return Fail(atoms.error());
  auto watch = std::make_unique<FullScreenWatch>(std::move(connection), *root, *atoms, reporter);
  watch->Start();
  return watch;
}

}  // namespace tellora::tray::quiet
