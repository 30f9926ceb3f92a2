// What the quiet-delivery tests share: the programs they start (a private dbus-daemon, Xvfb),
// environment variables set for one test, desktop services played from the test's own thread,
// and waiting for the watcher's answer with a generous bound.
// Thread-safety: each object belongs to the test's thread, but for AnswerWatch's subscriber.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <systemd/sd-bus.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/quiet/interruption_state.h"

namespace tellora::tray::quiet::testing {

// Sets (or, with nullptr, removes) an environment variable until the end of the scope. The
// watcher reads its variables when it starts: make it after these and drop it before.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Both buses pointed at nothing, for as long as it lives: no D-Bus source can be read.
struct NoBuses {
  ScopedVariable system{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tellora-test-bus"};
  ScopedVariable session{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tellora-test-bus"};
};

// A program started by the test, ended (SIGTERM unless Stop is told otherwise) and reaped when
// dropped or stopped.
class Child {
 public:
  // Starts `argv` with its descriptor 3 on a pipe and returns once the program has written a
  // line there (at most 10 s), with that line. Its standard output and error go nowhere.
  static Result<std::pair<std::unique_ptr<Child>, std::string>> StartAndReadLine(
      const std::vector<std::string>& argv);
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void Stop(int signal = SIGTERM);

 private:
  pid_t pid_;
};

// A dbus-daemon of the test's own, with the session bus's configuration.
struct PrivateBus {
  static Result<PrivateBus> Start();
  std::unique_ptr<Child> daemon;
  std::string address;
};

// An Xvfb server on the first free display from :90 up.
struct VirtualDisplay {
  static Result<VirtualDisplay> Start();
  std::unique_ptr<Child> server;
  std::string name;  // ":90"
};

// The flags of the desktop services the watcher reads, as the stand-in plays them.
enum class Flag { kScreenSaverActive, kNotificationsInhibited, kSessionLocked };
// The session the stand-in logind knows; any other id gets NoSuchSession.
inline constexpr const char* kSessionId = "7";

// Desktop services played on one bus connection. They answer only while Pump runs, on the
// test's thread, so no sd-bus object is shared with another thread.
class StandIn {
 public:
  static Result<std::unique_ptr<StandIn>> Connect(const std::string& address);
  ~StandIn();

  // Serves `flag`'s object with `value` and takes the service's bus name.
  Status Serve(Flag flag, bool value);
  // Takes the service's bus name but serves no object, so every read of it fails.
  Status OwnNameOnly(Flag flag);
  // Gives the service's bus name up.
  Status Leave(Flag flag);
  // Changes the value and announces it as the service does: ActiveChanged, or
  // PropertiesChanged with the new value or (`invalidate`) naming the property only.
  Status Set(Flag flag, bool value, bool invalidate = false);
  // Sends `flag`'s change signal without owning the service's name.
  Status Impersonate(Flag flag, bool value);
  // Returns once the bus daemon has routed everything sent before.
  Status RoundTrip();
  // Answers whatever has arrived.
  void Pump();

 private:
  explicit StandIn(sd_bus* bus) : bus_(bus) {}
  Status Announce(Flag flag, bool value, bool invalidate);
  static int GetActive(sd_bus_message* call, void* self, sd_bus_error*);
  static int GetSession(sd_bus_message* call, void* self, sd_bus_error* error);
  static int GetFlag(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                     void* self, sd_bus_error*);

  sd_bus* bus_;
  std::map<Flag, bool> values_;
  std::set<Flag> served_;
  std::vector<sd_bus_slot*> objects_;
};

// Plays the window manager's part on an X display: names the active window and sets windows'
// _NET_WM_STATE.
class WindowManagerPart {
 public:
  static Result<std::unique_ptr<WindowManagerPart>> Connect(const std::string& display);
  ~WindowManagerPart() { xcb_disconnect(connection_); }

  xcb_window_t NewWindow();
  // XCB_NONE removes _NET_ACTIVE_WINDOW.
  void SetActive(xcb_window_t window);
  void SetStates(xcb_window_t window, const std::vector<std::string>& states);
  // Marks the window as a window of process `pid` (_NET_WM_PID).
  void SetPid(xcb_window_t window, std::uint32_t pid);

 private:
  explicit WindowManagerPart(xcb_connection_t* connection);
  xcb_atom_t Atom(const std::string& name);

  xcb_connection_t* connection_;
  xcb_window_t root_;
};

// Counts the subscriber's calls and waits for answers.
class AnswerWatch {
 public:
  explicit AnswerWatch(InterruptionState& state);
  ~AnswerWatch() { state_.Subscribe({}); }

  // Whether HoldReason becomes `expected` within 10 s; `pump` runs meanwhile (stand-ins answer
  // only from the test's thread).
  bool WaitFor(const std::optional<std::string>& expected, const std::function<void()>& pump = {});
  int Calls() const;

 private:
  InterruptionState& state_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  int calls_ = 0;  // guarded by mu_
};

// Whether `done` holds within 10 s; `pump` runs between checks.
bool Eventually(const std::function<bool()>& done, const std::function<void()>& pump = {});

// The platform's watcher, its lines going to `log` at Info as the tray writes them.
std::unique_ptr<InterruptionState> WatchDesktopInto(const log::LogPtr& log);

}  // namespace tellora::tray::quiet::testing
