/*
 * Starts helper programs for tests and waits, at most ten seconds at a time, for what they or the
 * watched state report. PrivateBus and VirtualDisplay both go through Child::StartAndReadLine,
 * which spawns a program, waits for a line on its descriptor 3 and returns the owning Child with
 * that line. AnswerWatch counts the state's change calls under its own mutex, so that WaitFor can
 * sleep between readings of HoldReason. Eventually polls an arbitrary condition instead.
 */
#include "tray/quiet/test_support_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/system/spawn_setup.h"
#include "common/system/unique_fd.h"
#include "tray/quiet/desktop_watch.h"

extern char** environ;

namespace tellora::tray::quiet::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

// The first line written to `fd`, waiting at most kPatience; empty when it closed first.
std::string ReadLine(int fd) {
  std::string line;
  const auto deadline = Clock::now() + kPatience;
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The cast truncates, so 0.4 ms left counts as 0 and poll would return at once; the added 1
    // keeps the loop from spinning. A timeout or an interrupted poll goes back to the deadline
    // test.
    if (::poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return {};
    line.append(buffer, got);
  }
  // Bytes that came after the newline in the same read are dropped: "a\nb" gives "a".
  return line.substr(0, line.find('\n'));
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  // Copied now because setenv may invalidate the pointer getenv returned. An unset variable leaves
  // old_ empty, unlike one set to "", and the destructor then removes it.
  if (const char* old = ::getenv(name)) old_ = old;
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

Result<std::pair<std::unique_ptr<Child>, std::string>> Child::StartAndReadLine(
    const std::vector<std::string>& argv) {
  int ends[2];
  // Close-on-exec keeps the original pipe ends out of started programs; a stray copy of the
  // writing end would keep ReadLine from seeing the end of the pipe.
  if (::pipe2(ends, O_CLOEXEC) != 0) return Fail("pipe failed");
  sys::UniqueFd reading(ends[0]);
  sys::UniqueFd writing(ends[1]);
  sys::SpawnSetup setup;
  setup.OpenNull(STDIN_FILENO, O_RDONLY);
  setup.OpenNull(STDOUT_FILENO, O_WRONLY);
  setup.OpenNull(STDERR_FILENO, O_WRONLY);
  setup.Duplicate(writing.Get(), 3);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so nonzero means failure; it searches PATH for
  // the program.
  if (::posix_spawnp(&pid, args[0], setup.Actions(), setup.Attributes(), args.data(), environ)) {
    return Fail("cannot start " + argv[0]);
  }
  // From here the Child owns the process: the failing return below destroys it, which signals and
  // reaps the program.
  auto child = std::make_unique<Child>(pid);
  writing.Reset();  // the line, or the end when the program gives up
  std::string line = ReadLine(reading.Get());
  if (line.empty()) return Fail(argv[0] + " wrote nothing within 10 s");
  return std::make_pair(std::move(child), std::move(line));
}

void Child::Stop(int signal) {
  // Makes a second Stop, or the destructor after one, do nothing. kill with 0 or -1 would signal a
  // whole group of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

Result<PrivateBus> PrivateBus::Start() {
  auto started = Child::StartAndReadLine({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--address=unix:tmpdir=/tmp", "--print-address=3"});
  if (!started) return Fail(started.error());
  return PrivateBus{std::move(started->first), std::move(started->second)};
}

Result<VirtualDisplay> VirtualDisplay::Start() {
  // Xvfb names its display on descriptor 3 once it accepts clients, and ends at once when the
  // display is taken (by a concurrent test, say): then the next is tried.
  for (int number = 90; number < 130; ++number) {
    const std::string name = ":" + std::to_string(number);
    auto started = Child::StartAndReadLine(
        {"Xvfb", name, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    // The line read only shows that the server is ready; the name kept is the one asked for.
    if (started) return VirtualDisplay{std::move(started->first), name};
  }
  return Fail("no Xvfb display could be started on :90 to :129");
}

AnswerWatch::AnswerWatch(InterruptionState& state) : state_(state) {
  state_.Subscribe([this] {
    std::lock_guard lock(mu_);
    ++calls_;
    changed_.notify_all();
  });
}

bool AnswerWatch::WaitFor(const std::optional<std::string>& expected,
                          const std::function<void()>& pump) {
  const auto deadline = Clock::now() + kPatience;
  while (true) {
    if (pump) pump();
    // Counted before HoldReason is read. If a change lands just after that reading, calls_ goes
    // from 3 to 4 while seen stays 3, and the wait below ends at once instead of sleeping through
    // it.
    const int seen = Calls();
    // Not under mu_: the subscriber runs under the state's lock and then takes mu_.
    if (state_.HoldReason() == expected) return true;
    if (Clock::now() > deadline) return false;
    std::unique_lock lock(mu_);
    // With stand-ins to serve, wake often to pump them; else a change wakes us.
    const auto wait = pump ? std::chrono::milliseconds(2) : std::chrono::milliseconds(200);
    changed_.wait_for(lock, wait, [&] { return calls_ != seen; });
  }
}

int AnswerWatch::Calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

bool Eventually(const std::function<bool()>& done, const std::function<void()>& pump) {
  const auto deadline = Clock::now() + kPatience;
  while (true) {
    if (pump) pump();
    // Tested before the deadline, so a condition met during the last sleep still counts.
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::unique_ptr<InterruptionState> WatchDesktopInto(const log::LogPtr& log) {
  // The line goes through "%s" so that a percent sign in it is not taken as a format.
  return WatchDesktop([log](const std::string& line) { log->Info("quiet", "%s", line); });
}

}  // namespace tellora::tray::quiet::testing
