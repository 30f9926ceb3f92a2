// The new processes of a launch in a session (session_launch.h), between fork and exec: what
// they are given, the steps they take and how they report back. Only the launch uses this.
//
// Between fork and exec only async-signal-safe calls are allowed (the caller has other
// threads), so everything the processes need is prepared in a LaunchPlan before forking.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions::launch {

// The steps of the new processes that can fail, reported back by number.
enum Step : std::int32_t {
  kFork,
  kErrorPipe,
  kSetsid,
  kOomScore,
  kSetgroups,
  kSetgid,
  kSetuid,
  kIdentity,
  kKeyring,
  kChdir,
  kStandardStreams,
  kDescriptors,
  kExecve,
  // Not a failure: the intermediate process names the program's process.
  kStarted,
};

// The step's name as errors give it ("execve", "setuid", ...).
const char* StepName(std::int32_t step);

// One report of the new processes: a failed step with its errno, or kStarted with the
// program's process id. Small enough to be written whole, never interleaved.
struct ChildReport {
  std::int32_t step;
  std::int32_t value;
};

// Everything the new processes need, built before forking.
struct LaunchPlan {
  std::vector<std::string> argText;
  std::vector<std::string> envText;
  std::vector<char*> argv;  // points into argText
  std::vector<char*> envp;  // points into envText
  std::vector<gid_t> groups;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;
};

LaunchPlan MakeLaunchPlan(const UserSession& session, const std::string& program,
                          const std::vector<std::string>& args,
                          const std::vector<std::string>& environment);

// The intermediate process, run in the child of a fork. It starts the program's process,
// reports that process's id on `reportFd` and closes its own end of the report pipe; it then
// waits, without reaping the program's process, until `releaseFd` (a pipe's read end) comes to
// its end: while it waits, the id names the program's process and no other, whatever the
// program does. Every other descriptor is closed first, so copies of other launches' pipes
// (made by forks on other threads) never hold those launches up.
[[noreturn]] void RunIntermediate(const LaunchPlan& plan, int reportFd, int releaseFd);

}  // namespace tellora::plugin::deploy::sessions::launch
