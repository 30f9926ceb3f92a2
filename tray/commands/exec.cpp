/*
 * Turns a menu entry's action text into one effect through a chain of exact, case-sensitive
 * comparisons; text that matches no branch does nothing. Each branch tests the function or pointer
 * it needs before using it, so a partly filled context is accepted. Values reach the callbacks
 * through one lookup helper, except that a task sends its whole parameter map and an address comes
 * from buildURL.
 */
#include "common/system/user.h"
#include "tray/commands/commands.h"

namespace tellora::tray::commands {

namespace {

std::string parameter(const MenuItem& entry, const std::string& name) {
  if (!entry.Parameters) return "";
  auto found = entry.Parameters->find(name);
  return found == entry.Parameters->end() ? "" : found->second;
}

void sendTask(const CommandContext& context, const MenuItem& entry) {
  if (context.outEvents == nullptr) return;
  model::UIEvent event;
  event.Name = "Task";
  event.Parameters = entry.Parameters;  // absent stays absent
  context.outEvents->Send(std::move(event));
}

}  // namespace

void execMenuCommand(const OpenFunc& open, const RunFunc& run, const CommandContext& context,
                     const MenuItem& entry) {
  const std::string& action = entry.Action;
  if (action == "Run") {
    if (run) (void)run(parameter(entry, "Command"));  // a failing program is not reported
  } else if (action == "Quit") {
    if (context.quit) context.quit();
  } else if (action == "Task") {
    sendTask(context, entry);
  } else if (action == "Text") {
    if (context.showTextWindow) {
      context.showTextWindow(parameter(entry, "Caption"), parameter(entry, "Title"),
                             parameter(entry, "Text"));
    }
  } else if (action == "Ticket") {
    if (context.createTicket) context.createTicket();
  } else if (action == "OpenUrl") {
    // An entry without parameters goes in as an empty map. Empty text back means there is nothing
    // to open, so the opener is not called.
    std::string address = buildURL(entry.Parameters.value_or(ParameterMap{}), context);
    if (!address.empty() && open) (void)open(address);
  }
}

void ExecMenuCommand(const CommandContext& context, const MenuItem& entry) {
  execMenuCommand(openURL, runCommand, context, entry);
}

std::string getUserName() {
  Result<sys::UserAccount> user = sys::CurrentUser();
  return user ? user->Name : "";
}

}  // namespace tellora::tray::commands
