// A stand-in for the tray in the launch tests: writes what it was started with
// (identity, groups, session, folder, descriptors, signals, file mode mask, OOM score
// adjustment, session keyring, arguments, environment) as "name=value" lines to the file its first
// argument names. The file appears whole (written aside, then renamed), so a reader never sees
// half.
#include <dirent.h>
#include <linux/keyctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

std::string Groups() {
  std::vector<gid_t> groups(NGROUPS_MAX);
  int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  std::vector<gid_t> kept(groups.begin(), groups.begin() + std::max(count, 0));
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> texts;
  for (gid_t group : kept) texts.push_back(std::to_string(group));
  return Join(texts);
}

std::string OpenDescriptors() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return "unreadable";
  std::vector<int> fds;
  while (dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::stoi(entry->d_name);
    if (fd != ::dirfd(folder)) fds.push_back(fd);
  }
  ::closedir(folder);
  std::sort(fds.begin(), fds.end());
  std::vector<std::string> texts;
  for (int fd : fds) texts.push_back(std::to_string(fd));
  return Join(texts);
}

std::string Target(int fd) {
  char buffer[PATH_MAX] = {};
  ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer - 1);
  return n < 0 ? "closed" : std::string(buffer, static_cast<std::size_t>(n));
}

// The blocked and ignored signal masks and the file mode mask, from the kernel's view of the
// process.
std::string StatusLines() {
  std::ifstream status("/proc/self/status");
  std::string line, lines;
  while (std::getline(status, line)) {
    if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:") || line.starts_with("Umask:")) {
      lines += line + "\n";
    }
  }
  return lines;
}

std::string OomScoreAdjustment() {
  std::string value = "unreadable";
  std::ifstream("/proc/self/oom_score_adj") >> value;
  return value;
}

// The session keyring's id and its owner's user id (from "type;uid;gid;perm;description").
std::string SessionKeyring() {
  long id = ::syscall(SYS_keyctl, KEYCTL_GET_KEYRING_ID, KEY_SPEC_SESSION_KEYRING, 0);
  char description[256] = {};
  long length = ::syscall(SYS_keyctl, KEYCTL_DESCRIBE, id, description, sizeof description - 1);
  std::string owner = "unknown";
  if (id > 0 && length > 0) {
    std::istringstream fields(description);
    std::getline(fields, owner, ';');
    std::getline(fields, owner, ';');
  }
  return "sessionKeyring=" + std::to_string(id) + "\nsessionKeyringOwner=" + owner;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ostringstream out;
  out << "uid=" << ::getuid() << "\neuid=" << ::geteuid() << "\ngid=" << ::getgid()
      << "\negid=" << ::getegid() << "\ngroups=" << Groups()
      << "\nsessionLeader=" << (::getsid(0) == ::getpid()) << "\nppid=" << ::getppid()
      << "\npid=" << ::getpid();
  char cwd[PATH_MAX] = {};
  out << "\ncwd=" << (::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "unknown");
  out << "\nfds=" << OpenDescriptors();
  for (int fd = 0; fd <= 2; ++fd) out << "\nstream" << fd << "=" << Target(fd);
  out << "\n" << StatusLines();
  out << "oomScoreAdj=" << OomScoreAdjustment() << "\n" << SessionKeyring() << "\n";
  for (int i = 2; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  for (char** env = environ; *env != nullptr; ++env) out << "env=" << *env << "\n";
  std::string aside = std::string(argv[1]) + ".part";
  std::ofstream(aside) << out.str();
  return std::rename(aside.c_str(), argv[1]) == 0 ? 0 : 1;
}
