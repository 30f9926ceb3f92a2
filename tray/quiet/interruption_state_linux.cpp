// The Linux InterruptionState: one watcher thread reads each desktop source once at start and
// then follows it through its signals and events, so HoldReason only reads what is cached.
//
// The thread blocks in poll() on the system bus, the session bus, the X connection, GLib's main
// context for GSettings and an eventfd that the stop token writes; it owns every sd-bus, xcb
// and GSettings object.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stop_token>
#include <system_error>
#include <thread>

#include "common/system/unique_fd.h"
#include "tray/quiet/watch_linux.h"

namespace tellora::tray::quiet {

namespace {

std::string_view DescriptionOf(Source source) {
  switch (source) {
    case Source::kSessionLock:
      return "the session lock (logind LockedHint)";
    case Source::kScreenSaver:
      return "the screen saver (org.freedesktop.ScreenSaver)";
    case Source::kFullScreen:
      return "the active window's full-screen state (X11)";
    case Source::kNotificationsInhibited:
      return "do-not-disturb (org.freedesktop.Notifications Inhibited)";
    case Source::kBannersHidden:
      return "do-not-disturb (GNOME show-banners)";
  }
  return "a source";
}

// Every source the watcher follows, each reported unreadable if it cannot be.
std::vector<std::unique_ptr<Channel>> OpenChannels(Reporter& reporter) {
  std::vector<std::unique_ptr<Channel>> channels;
  auto keep = [&channels](std::unique_ptr<Channel> channel) {
    if (channel) channels.push_back(std::move(channel));
  };
  keep(OpenBusWatch(BusKind::kSystem, {{Source::kSessionLock, MakeSessionLock}}, reporter));
  keep(OpenBusWatch(BusKind::kSession,
                    {{Source::kScreenSaver, MakeScreenSaver},
                     {Source::kNotificationsInhibited, MakeNotificationsInhibited}},
                    reporter));
  for (auto [source, open] : {std::pair{Source::kFullScreen, &OpenFullScreenWatch},
                              std::pair{Source::kBannersHidden, &OpenShowBannersWatch}}) {
    auto channel = open(reporter);
    if (channel) keep(std::move(*channel));
    if (!channel) reporter.Unreadable(source, channel.error().Text());
  }
  return channels;
}

// Thread-safety: readings_ has a lock of its own; wake_ is written by the stop token and read
// by the watcher, both through the kernel; everything else lives on the watcher's thread.
class LinuxInterruptionState : public InterruptionState {
 public:
  explicit LinuxInterruptionState(NoteLine note) : wake_(::eventfd(0, EFD_CLOEXEC)) {
    if (!wake_.Valid()) {
      note("quiet delivery: nothing is watched: eventfd: " + std::system_category().message(errno));
      return;
    }
    watcher_ = std::jthread([this, note = std::move(note)](std::stop_token stop) {
      Reporter reporter(note, readings_);
      Watch(reporter, stop);
    });
  }

  std::optional<std::string> HoldReason() const override { return readings_.HoldReason(); }
  void Subscribe(std::function<void()> changed) override {
    readings_.Subscribe(std::move(changed));
  }

 private:
  void Watch(Reporter& reporter, std::stop_token stop) {
    std::stop_callback wake(stop, [this] {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = ::write(wake_.Get(), &one, sizeof one);
    });
    auto channels = OpenChannels(reporter);
    while (!stop.stop_requested()) {
      if (Status polled = PollOnce(channels); !polled) {
        // Nothing would be followed any more: every source is as good as unreadable.
        for (std::size_t i = 0; i < kSourceCount; ++i) {
          reporter.Unreadable(static_cast<Source>(i), polled.error().Text());
        }
        return;
      }
    }
  }

  // Waits for any channel or the stop, then lets each channel handle what arrived.
  Status PollOnce(std::vector<std::unique_ptr<Channel>>& channels) {
    std::vector<pollfd> fds{{wake_.Get(), POLLIN, 0}};
    std::vector<std::size_t> firsts;
    int timeoutMs = -1;
    for (const auto& channel : channels) {
      firsts.push_back(fds.size());
      channel->Prepare(fds, timeoutMs);
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) {
      return Fail("poll: " + std::system_category().message(errno));
    }
    if (fds[0].revents != 0) return {};  // stop requested: the loop's condition ends it
    for (std::size_t i = channels.size(); i-- > 0;) {
      const std::size_t end = i + 1 < channels.size() ? firsts[i + 1] : fds.size();
      const std::span<const pollfd> polled(fds.data() + firsts[i], end - firsts[i]);
      if (!channels[i]->Dispatch(polled)) channels.erase(channels.begin() + i);
    }
    return {};
  }

  Readings readings_;
  sys::UniqueFd wake_;    // an eventfd; the stop token writes it to end the wait
  std::jthread watcher_;  // last: stopped and joined before the fields above go
};

}  // namespace

void Reporter::Unreadable(Source source, std::string_view why) {
  // Logged before the answer changes, so the line is there for whoever hears of the change.
  if (bool& logged = logged_[static_cast<std::size_t>(source)]; !logged) {
    logged = true;
    note_("quiet delivery: " + std::string(DescriptionOf(source)) + " cannot be read (" +
          std::string(why) + "); it does not hold messages back");
  }
  readings_.Set(source, false);
}

std::unique_ptr<InterruptionState> WatchDesktop(NoteLine note) {
  return std::make_unique<LinuxInterruptionState>(std::move(note));
}

}  // namespace tellora::tray::quiet
