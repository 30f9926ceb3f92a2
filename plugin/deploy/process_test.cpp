/*
 * Checks the matching and killing of processes twice over: against fakes with a fixed table, where
 * order, repeats and failures can be set up exactly, and against real children started from copies
 * of a system program. The last tests look at the system process list and manager directly, using
 * the test's own process as the one entry known to exist. Children started here must be killed and
 * reaped by the test that started them.
 */
#include "plugin/deploy/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "common/testing/testing.h"
#include "plugin/deploy/launch_test_support.h"

extern char** environ;

namespace tellora::plugin::deploy {
namespace {

using ::tellora::testing::ScratchFolder;
using ::tellora::testing::TestLog;
using test_support::FakeProcessList;
using test_support::FakeProcessManager;

// Keeps order and repeats, so a comparison of the result also checks both.
std::vector<pid_t> Pids(const std::vector<Process>& processes) {
  std::vector<pid_t> pids;
  for (const Process& process : processes) pids.push_back(process.Pid);
  return pids;
}

// Pids 1, 2 and 5 are trays under two folders. The others are edge cases: 3 only shares the last
// letters, 4 has no readable path, and 6 has no slash before "MacOS", so "MacOS/Tray" misses it
// while "Tray" finds it.
FakeProcessList TrayTable() {
  FakeProcessList list;
  list.table = {{{.Pid = 1}, "/a/MacOS/Tray"},  {{.Pid = 2}, "/a/MacOS/Tray.bak"},
                {{.Pid = 3}, "/a/MacOS/XTray"}, {{.Pid = 4}, std::nullopt},
                {{.Pid = 5}, "/b/MacOS/Tray"},  {{.Pid = 6}, "MacOS/Tray"}};
  return list;
}

TEST(GetProcessesTest, MatchesPathSuffixesInTableOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<pid_t> expected;
  };
  // In the second case pid 1 ends with both "/Tray" and "/MacOS/Tray" and is listed twice, while
  // pid 6 ends with "/Tray" alone and is listed once. "MacOS/Tra" finds nothing because a match
  // must reach the end of the path.
  std::vector<Case> cases{
      {{"MacOS/Tray", "MacOS/Tray.bak"}, {1, 2, 5}},
      {{"Tray", "MacOS/Tray"}, {1, 1, 5, 5, 6}},  // once per suffix the path ends with
      {{"MacOS/Tra"}, {}},
      {{}, {}},
  };
  FakeProcessList list = TrayTable();
  for (const Case& c : cases) {
    Result<std::vector<Process>> found = getProcesses(c.names, list);
    ASSERT_TRUE(found);
    EXPECT_EQ(Pids(*found), c.expected) << ::testing::PrintToString(c.names);
  }
}

TEST(KillProcessesTest, KillsTheTrayAndItsMovedAsideCopy) {
  FakeProcessList list = TrayTable();
  FakeProcessManager manager;
  // Pid 5 is in the table but fails the second lookup, so it is passed over before the log line.
  // Pid 2 is found and logged, and its failed kill still leaves the result a success.
  manager.missing = {5};
  manager.unkillable = {2};
  TestLog log;
  EXPECT_TRUE(killProcesses("MacOS/Tray", list, manager, *log.log));
  EXPECT_EQ(manager.killed, std::vector<pid_t>{1});
  EXPECT_NE(log.writer->All().find("Killing tellora tray process 1..."), std::string::npos);
  EXPECT_NE(log.writer->All().find("Killing tellora tray process 2..."), std::string::npos);
  EXPECT_EQ(log.writer->All().find("Killing tellora tray process 5..."), std::string::npos);
}

TEST(KillProcessesTest, AnUnreadableTableIsTheOnlyError) {
  FakeProcessList list = TrayTable();
  list.failure = Error("open /proc: permission denied");
  FakeProcessManager manager;
  TestLog log;
  Status killed = killProcesses("MacOS/Tray", list, manager, *log.log);
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.error().Text(), "open /proc: permission denied");
  // The table is read before the first kill, so this failure leaves every process alone.
  EXPECT_TRUE(manager.killed.empty());
  EXPECT_NE(log.writer->All().find("getProcesses open /proc: permission denied"),
            std::string::npos);
}

// A child running a copy of the sleep program at `path`.
pid_t StartCopy(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // A real copy, not a symbolic link: the system reports the resolved file as a process's
  // executable, which for a link would be the sleep program itself.
  std::filesystem::copy_file("/bin/sleep", path);
  std::string program = path.string(), seconds = "600";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  return pid;
}

// Blocks until the child ends and reaps it, so it can be asked only once per child.
bool DiedOfKill(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// With WNOHANG, waitpid returns 0 only for a child that exists and has not ended; a child that
// ended would give its pid.
bool StillRuns(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST(KillProcessesTest, KillsRealProcessesByExecutablePath) {
  ScratchFolder dir;
  std::string name = "Tray" + std::to_string(::getpid());  // unique among parallel runs
  pid_t tray = StartCopy(dir.Path() / "A.app/Contents/MacOS" / name);
  pid_t moved = StartCopy(dir.Path() / "B.app/Contents/MacOS" / (name + ".bak"));
  pid_t similar = StartCopy(dir.Path() / "C.app/Contents/MacOS" / ("X" + name));
  pid_t other = StartCopy(dir.Path() / "D.app/Contents/Other" / name);
  TestLog log;
  // This searches the real process table of the whole machine, so the name has to be one that no
  // other program carries.
  EXPECT_TRUE(killProcesses("MacOS/" + name, *psProcessList(), *osProcessManager(), *log.log));
  EXPECT_TRUE(DiedOfKill(tray));
  EXPECT_TRUE(DiedOfKill(moved));
  EXPECT_TRUE(StillRuns(similar));
  EXPECT_TRUE(StillRuns(other));
  // The survivors would otherwise sleep on for up to 600 seconds after the test.
  for (pid_t survivor : {similar, other}) {
    ::kill(survivor, SIGKILL);
    ::waitpid(survivor, nullptr, 0);
  }
}

TEST(PsProcessListTest, ListsProcessesWithOwnersAndExecutables) {
  auto list = psProcessList();
  Result<std::vector<Process>> processes = list->Processes();
  ASSERT_TRUE(processes) << processes.error().Text();
  auto self = std::find_if(processes->begin(), processes->end(),
                           [](const Process& p) { return p.Pid == ::getpid(); });
  ASSERT_NE(self, processes->end());
  EXPECT_EQ(self->Uid, ::getuid());
  EXPECT_EQ(list->Exe(*self).value_or(""), std::filesystem::read_symlink("/proc/self/exe"));
  // INT_MAX lies above the highest pid Linux hands out, so no process can have it.
  EXPECT_FALSE(list->Exe(Process{.Pid = INT_MAX}));
}

TEST(PsProcessListTest, AMissingTableIsAnError) {
  // The scratch folder stands in for the system root and has no "proc" folder in it.
  ScratchFolder root;
  Result<std::vector<Process>> processes = psProcessList(SystemRoot{root.Path()})->Processes();
  ASSERT_FALSE(processes);
  EXPECT_TRUE(processes.error().Text().starts_with("open " + (root.Path() / "proc").string()));
}

TEST(OsProcessManagerTest, FindsOnlyRunningProcesses) {
  auto manager = osProcessManager();
  Result<Process> self = manager->FindProcess(::getpid());
  ASSERT_TRUE(self) << self.error().Text();
  // The lookup fills in the owner as well as the pid.
  EXPECT_EQ(*self, (Process{.Pid = ::getpid(), .Uid = ::getuid()}));
  EXPECT_FALSE(manager->FindProcess(INT_MAX));
}

}  // namespace
}  // namespace tellora::plugin::deploy
