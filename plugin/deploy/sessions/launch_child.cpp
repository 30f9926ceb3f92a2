#include "plugin/deploy/sessions/launch_child.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/keyctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tellora::plugin::deploy::sessions::launch {

namespace {

constexpr int kSetupFailed = 127;
// What a desktop session gives its programs: nothing the program creates is writable by others,
// and what it opens for the user (a browser, a command of the menu) behaves as when started from
// the desktop. Files the tray keeps private set their own modes.
constexpr mode_t kProgramMask = 022;

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The user's supplementary groups with the primary group, as the user database lists them.
std::vector<gid_t> GroupsOf(const UserSession& session) {
  if (session.user.empty()) return {session.gid};
  int capacity = 32;
  std::vector<gid_t> groups(capacity);
  for (;;) {
    int count = capacity;
    if (::getgrouplist(session.user.c_str(), session.gid, groups.data(), &count) >= 0) {
      groups.resize(count);
      return groups;
    }
    capacity = count > capacity ? count : capacity * 2;
    groups.resize(capacity);
  }
}

[[noreturn]] void Report(int fd, Step step, int error) {
  ChildReport failure{step, error};
  ssize_t ignored = ::write(fd, &failure, sizeof failure);
  (void)ignored;
  ::_exit(kSetupFailed);
}

// Closes the descriptors from `first` to `last`, where both are at least 3.
void CloseRange(int first, int last) {
  if (first < 3) first = 3;
  if (first > last) return;
  if (::close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
  rlimit limit{};
  rlim_t end = ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                       limit.rlim_cur > 65536
                   ? 65536
                   : limit.rlim_cur;
  for (int fd = first; fd <= last && static_cast<rlim_t>(fd) < end; ++fd) ::close(fd);
}

void CloseAllBut(int kept, int alsoKept) {
  int low = kept < alsoKept ? kept : alsoKept;
  int high = kept < alsoKept ? alsoKept : kept;
  CloseRange(3, low - 1);
  CloseRange(low + 1, high - 1);
  CloseRange(high + 1, INT_MAX);
}

void ResetSignals() {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// A root service is often shielded from the OOM killer; the user's program gets the system's
// default. Done as root: a process marked to be killed first may lower its mark only with
// privilege.
void ResetOomScore(int fd) {
  int file = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
  if (file < 0) Report(fd, kOomScore, errno);
  if (::write(file, "0", 1) != 1) Report(fd, kOomScore, errno);
  ::close(file);
}

// The system calls themselves, not the C library's wrappers: those hand the new identity to
// every thread of the process through the library's list of threads, which a copy of a
// threaded process may still carry (a copy made by a fork that ran no fork handlers), and
// then wait forever for threads that are not there. This process has one thread.
int SetGroups(const std::vector<gid_t>& groups) {
  return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}
int SetGid(gid_t gid) { return static_cast<int>(::syscall(SYS_setgid, gid)); }
int SetUid(uid_t uid) { return static_cast<int>(::syscall(SYS_setuid, uid)); }

// Gives up the caller's groups and user for the session user's, and proves there
// is no way back: a process that could become root again must not run.
void DropRights(const LaunchPlan& plan, int fd) {
  // A plugin run by the session's own user (on a developer's desktop, say) has no other
  // rights to give up, and no right to change its groups.
  if (::geteuid() != 0 && ::getuid() == plan.uid && ::geteuid() == plan.uid) return;
  if (SetGroups(plan.groups) != 0) Report(fd, kSetgroups, errno);
  if (SetGid(plan.gid) != 0) Report(fd, kSetgid, errno);
  if (SetUid(plan.uid) != 0) Report(fd, kSetuid, errno);
  if (::getuid() != plan.uid || ::geteuid() != plan.uid || ::getgid() != plan.gid ||
      ::getegid() != plan.gid) {
    Report(fd, kIdentity, EPERM);
  }
  if (plan.uid != 0 && SetUid(0) == 0) Report(fd, kIdentity, EPERM);
}

// The caller's session keyring would stay the program's, its keys within the user's reach: the
// program gets a new, empty one, made as the user so that it is the user's. Where keyrings are
// missing or forbidden (ENOSYS, EPERM) the program can't reach the caller's either.
void JoinNewSessionKeyring(int fd) {
  if (::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, nullptr) >= 0) return;
  if (errno != ENOSYS && errno != EPERM) Report(fd, kKeyring, errno);
}

void StandardStreamsToNull(int fd) {
  int null = ::open("/dev/null", O_RDWR);
  if (null < 0) Report(fd, kStandardStreams, errno);
  for (int stream = 0; stream <= 2; ++stream) {
    if (::dup2(null, stream) < 0) Report(fd, kStandardStreams, errno);
  }
  if (null > 2) ::close(null);
}

// Every descriptor above the standard streams closes at exec, whoever opened it
// and however; the report pipe is one of them, which is how success is seen.
void CloseInheritedAtExec(int fd) {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) Report(fd, kDescriptors, errno);
  rlim_t last = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536 ? 65536 : limit.rlim_cur;
  for (int other = 3; static_cast<rlim_t>(other) < last; ++other) {
    ::fcntl(other, F_SETFD, FD_CLOEXEC);
  }
}

[[noreturn]] void RunProgram(const LaunchPlan& plan, int fd) {
  ResetSignals();
  if (fd <= 2) {
    // The standard streams are about to be replaced; keep the pipe out of their way.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) Report(fd, kErrorPipe, errno);
    fd = moved;
  }
  if (::setsid() < 0) Report(fd, kSetsid, errno);
  ::umask(kProgramMask);
  const bool fromRoot = ::geteuid() == 0;
  if (fromRoot) ResetOomScore(fd);
  DropRights(plan, fd);
  if (fromRoot) JoinNewSessionKeyring(fd);
  // As the user: a home folder the user can't enter is not one to start in.
  if (plan.home.empty() || ::chdir(plan.home.c_str()) != 0) {
    if (::chdir("/") != 0) Report(fd, kChdir, errno);
  }
  StandardStreamsToNull(fd);
  CloseInheritedAtExec(fd);
  ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  Report(fd, kExecve, errno);
}

}  // namespace

const char* StepName(std::int32_t step) {
  switch (step) {
    case kFork:
      return "fork";
    case kErrorPipe:
      return "error pipe";
    case kSetsid:
      return "setsid";
    case kOomScore:
      return "OOM score";
    case kSetgroups:
      return "setgroups";
    case kSetgid:
      return "setgid";
    case kSetuid:
      return "setuid";
    case kIdentity:
      return "identity check";
    case kKeyring:
      return "session keyring";
    case kChdir:
      return "chdir";
    case kStandardStreams:
      return "standard streams";
    case kDescriptors:
      return "descriptors";
    case kExecve:
      return "execve";
    case kStarted:
      return "started";
  }
  return "setup";
}

LaunchPlan MakeLaunchPlan(const UserSession& session, const std::string& program,
                          const std::vector<std::string>& args,
                          const std::vector<std::string>& environment) {
  LaunchPlan plan;
  plan.uid = session.uid;
  plan.gid = session.gid;
  plan.home = session.home;
  plan.argText.push_back(program);
  plan.argText.insert(plan.argText.end(), args.begin(), args.end());
  plan.envText = environment;
  plan.argv = Pointers(plan.argText);
  plan.envp = Pointers(plan.envText);
  plan.groups = GroupsOf(session);
  return plan;
}

void RunIntermediate(const LaunchPlan& plan, int reportFd, int releaseFd) {
  CloseAllBut(reportFd, releaseFd);
  // _Fork runs no fork handlers: this process is a copy of a threaded one.
  pid_t pid = ::_Fork();
  if (pid < 0) Report(reportFd, kFork, errno);
  if (pid == 0) {
    ::close(releaseFd);
    RunProgram(plan, reportFd);
  }
  ChildReport started{kStarted, static_cast<std::int32_t>(pid)};
  ssize_t ignored = ::write(reportFd, &started, sizeof started);
  (void)ignored;
  ::close(reportFd);  // from now on the program's execution ends the pipe
  char byte = 0;
  for (;;) {
    ssize_t got = ::read(releaseFd, &byte, 1);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  ::_exit(0);
}

}  // namespace tellora::plugin::deploy::sessions::launch
