/*
 * Defines the command line and derives from it the name each tray polls for. AddOptions binds the
 * options to the fields of one Options object, which CLI11 fills during parsing, and contradictory
 * choices are refused there. TrayUsers then turns the parsed values into one name per tray, and
 * ForeignUsers picks out those that differ from the current user.
 */
#include "tools/loadgen/options.h"

#include <algorithm>

namespace tellora::tools::loadgen {

// CLI11 keeps references to the fields, so `options` must outlive the parsing. Defaults shown in
// the help are captured here, so they must be set before this call.
void AddOptions(CLI::App& app, Options& options) {
  app.add_option("--trays", options.trays, "how many trays to simulate")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  // The returned pointers are kept only to declare exclusions. CLI11 applies an exclusion in both
  // directions, so naming it on one of the two options is enough.
  auto* user = app.add_option("--user", options.users,
                              "user name to poll for; repeat it to give the trays different "
                              "names in turn (default: the current user)");
  auto* users = app.add_option("--users", options.userPrefix, "tray i polls for PREFIXi, i from 1")
                    ->excludes(user);
  app.add_option("--fresh-users", options.freshUserPrefix,
                 "request k of tray i polls for PREFIXi-k: a name the server has never seen, so "
                 "that every list request moves a mark")
      ->excludes(user)
      ->excludes(users);
  // Only a rate given on the command line clashes with --closed-loop; the default doesn't count as
  // given.
  auto* rate = app.add_option("--rate", options.rateHz, "requests per second per tray")
                   ->check(CLI::PositiveNumber)
                   ->capture_default_str();
  app.add_flag("--closed-loop", options.closedLoop,
               "each tray sends its next request as soon as the previous one ended")
      ->excludes(rate);
  app.add_option("--duration", options.durationSeconds, "seconds in which requests are sent")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--requests", options.requestsPerTray,
                 "each tray stops after this many requests (0: when the duration ends)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--message-rc", options.messageRcEvery,
                 "every Nth request of a tray carries a MessageRC event (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  app.add_option("--host", options.host, "server address")->capture_default_str();
  app.add_option("--port", options.port, "server UDP port")->capture_default_str();
  app.add_option("--timeout-ms", options.timeoutMs,
                 "answer wait; a request without an answer by then is lost")
      ->check(CLI::Range(1, 600000))
      ->capture_default_str();
  app.add_option("--max-sockets", options.maxSockets, "exchanges open at once, over all trays")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  app.add_option("--pid", options.pid, "the server's process: report its CPU time and memory");
  app.add_option("--json", options.jsonPath, "write the report to this file as JSON too");
}

// The result has exactly options.trays entries, and entry i belongs to tray i + 1. The order of
// the branches sets the precedence: fresh prefix, prefix, listed names, current user.
std::vector<std::string> TrayUsers(const Options& options, const std::string& currentUser) {
  std::vector<std::string> users;
  for (int i = 0; i < options.trays; ++i) {
    if (!options.freshUserPrefix.empty()) {
      // Holds only the tray's part of the name. With prefix "new", tray 2 gets "new2", and its
      // third request polls for "new2-3".
      users.push_back(options.freshUserPrefix + std::to_string(i + 1));
    } else if (!options.userPrefix.empty()) {
      users.push_back(options.userPrefix + std::to_string(i + 1));
    } else if (!options.users.empty()) {
      // Wraps around when there are more trays than names: with ann and bob, tray 3 has i = 2, and
      // 2 % 2 = 0 gives ann again. Surplus names go unused.
      users.push_back(options.users[static_cast<std::size_t>(i) % options.users.size()]);
    } else {
      users.push_back(currentUser);
    }
  }
  return users;
}

std::vector<std::string> ForeignUsers(const std::vector<std::string>& trayUsers,
                                      const std::string& currentUser) {
  std::vector<std::string> foreign;
  for (const std::string& user : trayUsers) {
    // Searching the result keeps each name once and in order of first appearance, so the caller
    // prints one warning per name.
    if (user != currentUser && std::find(foreign.begin(), foreign.end(), user) == foreign.end()) {
      foreign.push_back(user);
    }
  }
  return foreign;
}

}  // namespace tellora::tools::loadgen
