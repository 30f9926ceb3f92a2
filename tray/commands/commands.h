// What the configured menu entries do, the help-desk chat link, and the tray's restart.
//
// Everything a command needs from the rest of the tray comes in one CommandContext,
// built once by the program's entry. Commands run on the menu task, one at a time;
// restartApp also runs on the poll task. The context's functions must therefore be
// callable from those tasks; an empty function does nothing (or yields empty text).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error/error.h"
#include "common/log/log.h"
#include "tray/commands/token_key.h"
#include "tray/common/queues.h"
#include "tray/common/reply_values.h"
#include "tray/config/configuration.h"

namespace tellora::tray::commands {

using config::MenuItem;
using config::ParameterMap;

struct CommandContext {
  std::function<void()> quit;  // ends the tray (the menu layer's Quit with the tray's stop)
  std::function<void(const std::string& caption, const std::string& title, const std::string& text)>
      showTextWindow;
  std::function<void()> createTicket;  // opens a new, empty ticket form
  OutEventsChan* outEvents = nullptr;  // events for the plugin; outlives the commands
  // What the last poll answer said (endpoint identity, chat authorisation); null reads as
  // empty text. Outlives the commands.
  const ReplyValues* replyValues = nullptr;
  std::function<std::string()> getUserName;  // the login name; usually commands::getUserName
  std::shared_ptr<const TokenKey> tokenKey;  // null: the tray makes no chat token
  log::LogPtr log;
};

// Opens a web address with the user's default handler.
using OpenFunc = std::function<Status(const std::string& address)>;
// Runs a program and waits for it.
using RunFunc = std::function<Status(const std::string& command)>;

// Carries out `entry.Action` ("Run", "Quit", "Task", "Text", "Ticket", "OpenUrl"; any other
// value does nothing). A parameter the entry lacks reads as empty text. The results of
// `open` and `run` are not reported.
void execMenuCommand(const OpenFunc& open, const RunFunc& run, const CommandContext& context,
                     const MenuItem& entry);

// execMenuCommand with openURL and runCommand.
void ExecMenuCommand(const CommandContext& context, const MenuItem& entry);

// Starts the program that the whole of `command` names (a path, or a name looked up in the
// executable search path when it has no "/"), with no arguments and no shell, and waits.
// An error when it cannot be started or ends with a non-zero status or a signal.
Status runCommand(const std::string& command);

// Hands `address` to the desktop's opener ("xdg-open" on Linux, "open" on macOS) as its
// only argument, without a shell and without waiting for it.
Status openURL(const std::string& address);

// The current user's login name; empty when it cannot be determined.
std::string getUserName();

// The address an "OpenUrl" entry opens; empty text when there is none.
//  - no "URL", or an empty one: empty text;
//  - a "URL" that does not parse (see url.h): logs "BuildURLFailed", empty text;
//  - no "UserData", or an empty one: the "URL" value exactly as given;
//  - else each comma-separated field of "UserData" (not trimmed) adds query parameters:
//    "userName", "endpointID", and for "five9" the chat token "data" with the chat
//    authorisation "auth" (nothing when no token can be made); other fields add nothing.
//    The query, existing parameters included, is then written again sorted by name in
//    form encoding; the rest of the address keeps its text.
std::string buildURL(const ParameterMap& parameters, const CommandContext& context);

// How restartApp reaches the system; tests pass fakes.
struct RestartSystem {
  std::function<std::optional<std::string>()> findExecutable;
  // Starts `program` with `args` and does not wait for it.
  std::function<Status(const std::string& program, const std::vector<std::string>& args)> start;
};

// The running program's own file and startDetached.
RestartSystem systemRestart();

// Starts a fresh copy of the tray with the single argument "Restarted Tellora Tray", then
// quits this one, whether or not the start succeeded (failures are logged).
void restartApp(const CommandContext& context, const RestartSystem& system = systemRestart());

}  // namespace tellora::tray::commands
