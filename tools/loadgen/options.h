// The command line of tellora-loadgen and the user name each simulated tray polls for.
// Thread-safety: plain values and pure functions.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"

namespace tellora::tools::loadgen {

struct Options {
  int trays = 1;
  std::vector<std::string> users;  // --user, repeatable: trays take them in turn
  std::string userPrefix;          // --users PREFIX: tray i polls for PREFIX<i>, from 1
  std::string freshUserPrefix;     // --fresh-users PREFIX: request k of tray i polls for
                                   // PREFIX<i>-<k>, both from 1
  int requestsPerTray = 0;         // 0: no limit
  double rateHz = 1;
  bool closedLoop = false;
  double durationSeconds = 10;
  int messageRcEvery = 0;
  std::string host = "127.0.0.1";
  std::uint16_t port = 49151;
  int timeoutMs = 5000;
  int maxSockets = 512;
  std::optional<int> pid;
  std::string jsonPath;
};

// Registers every option on `app`, writing into `options`.
void AddOptions(CLI::App& app, Options& options);

// One user name per tray: --users PREFIX and --fresh-users PREFIX give PREFIX1..PREFIXn (with
// --fresh-users each request adds its own number to the tray's name, see RunSettings),
// --user names are used in turn, and without any of them every tray polls for `currentUser`.
std::vector<std::string> TrayUsers(const Options& options, const std::string& currentUser);

// The names other than `currentUser`: a server that checks senders answers those only to
// root, so a run as anyone else loses every request for them.
std::vector<std::string> ForeignUsers(const std::vector<std::string>& trayUsers,
                                      const std::string& currentUser);

}  // namespace tellora::tools::loadgen
