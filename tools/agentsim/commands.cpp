/*
 * Turns one command line into one action on the running plugin: a POST to its socket, a signal, a
 * wait or a plain pause. RunCommand builds a new CLI11 parser for each line, so option values do
 * not carry over from one command to the next, and then acts on the subcommand that was parsed.
 * The posting commands take their path from PathOf, or from the user for send-raw, and go through
 * Send, which prints, times and judges the exchange. The returned bool tells whether the command
 * succeeded; the reason for a failure is printed where it is found.
 */
#include "tools/agentsim/commands.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "tools/agentsim/console.h"
#include "tools/agentsim/plugin_client.h"
#include "tools/agentsim/printing.h"

namespace tellora::agentsim {

namespace {

// The generator is seeded once per process and shared by later calls without a lock, so calls must
// not overlap. The number is written in hexadecimal without leading zeros: 255 would give
// "sim-ff".
std::string RandomRequestId() {
  static std::mt19937_64 random{std::random_device{}()};
  std::ostringstream id;
  id << std::hex << random();
  return "sim-" + id.str();
}

// Gives UTC in whole seconds, so the epoch becomes "1970-01-01T00:00:00Z". Those 20 characters and
// the closing zero fit the buffer, as strftime needs.
std::string Rfc3339(std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Looks the path up under "pluginPath" in the configuration and falls back to the key itself:
// without an entry for "shutdown" the path is "/shutdown".
std::string PathOf(const Session& session, const char* key) {
  const auto& paths = session.dir.config.value("pluginPath", nlohmann::json::object());
  return paths.value(key, std::string("/") + key);
}

// One line for the request in the timing file: its round trip (connecting, the request, the
// answer read to the end of the connection) in microseconds, and the answer's status.
bool AppendTiming(const std::string& path, std::chrono::steady_clock::duration roundTrip,
                  const Answer& answer) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(roundTrip).count();
  std::ofstream out(path, std::ios::app);
  out << nlohmann::json{{"round_trip_us", micros}, {"status", answer.Status}}.dump() << "\n";
  // Flushed before the check, because a write error may show only when the buffer goes out. A file
  // that could not be opened fails the same check, as the stream then stays in its failed state.
  out.flush();
  if (!out) Print("agent-sim: cannot write the timing file " + path);
  return static_cast<bool>(out);
}

// With a timing file, the request's round trip is added to it; the printing comes after the
// clock stops, so that it is not part of the time.
bool Send(Session& session, const AgentRequest& request, const std::string& timingFile = "") {
  Print("agent-sim: agent to plugin: POST " + request.path);
  const auto start = std::chrono::steady_clock::now();
  auto answer = SendToPlugin(session.dir.agentToPluginSocket, request, session.answerLimit);
  const auto roundTrip = std::chrono::steady_clock::now() - start;
  if (!answer) {
    Print("agent-sim: no answer: " + answer.error().Text());
    return false;
  }
  Print("agent-sim: plugin answered:\n" + Describe(*answer));
  // Any answer counts as success, whatever its status. The command fails only when no answer came
  // or when the timing line could not be written.
  return timingFile.empty() || AppendTiming(timingFile, roundTrip, *answer);
}

// The parser writes straight into these fields, and an option that is not given leaves its
// default. Empty `id`, `start` and `expires` mean "not given" to MessageBody.
struct MessageFields {
  std::string id, text = "Hello from the agent simulator", title = "Tellora", icon, file;
  std::string start, expires;
  bool requiresReply = false;
  std::vector<std::string> replyOptions;
};

// A file takes precedence: its bytes become the body unchanged, without a check that they are
// JSON, and the other fields are ignored. Otherwise the body is built from the fields, with a
// random id and an expiry one hour from now where none was given.
Result<std::string> MessageBody(const MessageFields& fields) {
  if (!fields.file.empty()) {
    std::ifstream in(fields.file, std::ios::binary);
    if (!in) return Fail("cannot read " + fields.file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  auto now = std::chrono::system_clock::now();
  // nlohmann::json makes an object of this list because each element is a pair that starts with a
  // string. An entry of another shape would turn the whole into an array.
  nlohmann::json message = {
      {"title", fields.title},
      {"icon", fields.icon},
      {"message", fields.text},
      {"messageID", fields.id.empty() ? RandomRequestId() : fields.id},
      {"expirationDate",
       fields.expires.empty() ? Rfc3339(now + std::chrono::hours(1)) : fields.expires},
      {"requiresReply", fields.requiresReply},
      {"replyOptions", fields.replyOptions},
  };
  // Left out altogether when not given, rather than sent as an empty string.
  if (!fields.start.empty()) message["startDate"] = fields.start;
  return message.dump();
}

}  // namespace

// Declares the options, parses the line, then runs the branch of the subcommand found. The
// variables bound to options must outlive the parse, so they are locals of this function. A new
// subcommand needs its own branch before the end, where whatever is left is taken for wait-exit.
bool RunCommand(Session& session, const std::string& commandLine) {
  CLI::App app("agent simulator command");
  app.require_subcommand(1, 1);
  // Drawn before the parse, so that --request-id can overwrite it. send-raw has no such option and
  // sends the random one.
  std::string requestId = RandomRequestId();

  MessageFields message;
  auto* send = app.add_subcommand("send-message", "send a message for the users");
  send->add_option("--id", message.id, "message id (random when empty)");
  send->add_option("--text", message.text);
  send->add_option("--title", message.title);
  send->add_option("--icon", message.icon, "_DELETE_ deletes the message with --id");
  send->add_option("--start", message.start, "RFC 3339 start of validity");
  send->add_option("--expires", message.expires, "RFC 3339 end of validity (default: in 1 h)");
  send->add_flag("--requires-reply", message.requiresReply);
  send->add_option("--reply-option", message.replyOptions, "an answer offered (repeatable)");
  send->add_option("--file", message.file, "send this JSON file as the body instead");
  send->add_option("--request-id", requestId);
  std::string timingFile;
  send->add_option("--timing", timingFile,
                   "add the round trip in microseconds to this file, a JSON object per line");

  auto* close = app.add_subcommand("close-notification", "close the open notification");
  close->add_option("--request-id", requestId);
  app.add_subcommand("reload", "reload the plugin configuration");

  std::string reason;
  auto* shutdown = app.add_subcommand("shutdown", "ask the plugin to stop");
  shutdown->add_option("--reason", reason, "Agent-Shutdown-Reason header");

  std::string rawPath, rawBody;
  auto* raw = app.add_subcommand("send-raw", "send any request body to any path");
  raw->add_option("--path", rawPath)->required();
  raw->add_option("--body", rawBody);

  double seconds = 0;
  auto* sleep = app.add_subcommand("sleep", "pause the script");
  sleep->add_option("seconds", seconds)->required();
  double within = 10;
  auto* waitExit = app.add_subcommand("wait-exit", "wait for the plugin to end");
  waitExit->add_option("--within", within, "seconds");
  app.add_subcommand("interrupt", "send SIGINT to the plugin");
  int requestCount = 1;
  double requestsWithin = 30;
  auto* waitRequests =
      app.add_subcommand("wait-requests", "wait until the plugin has sent this many requests");
  waitRequests->add_option("count", requestCount, "requests in all since the start")->required();
  waitRequests->add_option("--within", requestsWithin, "seconds");

  try {
    // False says that the line does not begin with a program name; the first word is already the
    // subcommand. A request for help is thrown as a ParseError too and so ends as a bad command.
    app.parse(commandLine, false);
  } catch (const CLI::ParseError& error) {
    Print("agent-sim: bad command \"" + commandLine + "\": " + error.what());
    return false;
  }

  if (*send) {
    auto body = MessageBody(message);
    // The comma operator prints first and then yields false as the result; the other failing
    // branches below use the same form.
    if (!body) return Print("agent-sim: " + body.error().Text()), false;
    return Send(session,
                {PathOf(session, "sendMessage"), {{"X-Request-Id", requestId}}, std::move(*body)},
                timingFile);
  }
  if (*close) {
    return Send(session, {PathOf(session, "closeNotification"), {{"X-Request-Id", requestId}}, ""});
  }
  if (app.got_subcommand("reload"))
    return Send(session, {PathOf(session, "refreshConfig"), {}, ""});
  if (*shutdown) {
    // Stays empty without a reason. Unlike send-message and close-notification, this request
    // carries no X-Request-Id, and neither does reload.
    std::vector<std::pair<std::string, std::string>> headers;
    if (!reason.empty()) headers.emplace_back("Agent-Shutdown-Reason", reason);
    return Send(session, {PathOf(session, "shutdown"), headers, ""});
  }
  if (*raw) return Send(session, {rawPath, {{"X-Request-Id", requestId}}, rawBody});
  if (*sleep) {
    // Takes fractions, so 0.25 pauses for 250 ms; zero or a negative number does not pause.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return true;
  }
  if (*waitRequests) {
    // Fractions of a second survive down to whole milliseconds: 1.5 becomes 1500 ms.
    auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(requestsWithin));
    if (session.sockets.WaitForRequests(requestCount, limit)) return true;
    return Print("agent-sim: the plugin sent " +
                 std::to_string(session.sockets.RequestsAnswered()) + " requests, not " +
                 std::to_string(requestCount)),
           false;
  }
  if (app.got_subcommand("interrupt")) {
    Print("agent-sim: sending SIGINT to the plugin");
    session.plugin.Signal(SIGINT);
    return true;
  }
  // Only wait-exit can get here, since the parser demands exactly one subcommand and the others
  // have returned. The limit is used twice, for the process and then for its logger connection, so
  // the default of 10 seconds can add up to 20.
  auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(within));
  auto status = session.plugin.Wait(limit);
  if (!status) return Print("agent-sim: the plugin still runs"), false;
  Print("agent-sim: plugin exited with status " + std::to_string(*status));
  // Set as soon as the status is printed, and it stays set even if the wait for the logger
  // connection below fails.
  session.exitReported = true;
  // The logger connection ended with the process; its line comes before the next command.
  if (!session.sockets.WaitForLoggerClosed(limit)) {
    return Print("agent-sim: the plugin's logger connection did not end"), false;
  }
  return true;
}

// Written by hand, not taken from the parser: a change to the options in RunCommand has to be
// repeated here.
std::string CommandsHelp() {
  return "commands (one per argument or script line):\n"
         "  send-message [--id ID] [--text T] [--title T] [--icon I] [--start T] [--expires T]\n"
         "               [--requires-reply] [--reply-option O]... [--file JSON] [--request-id ID]\n"
         "               [--timing FILE]\n"
         "  close-notification [--request-id ID]\n"
         "  reload\n"
         "  shutdown [--reason R]\n"
         "  send-raw --path P [--body B]\n"
         "  sleep SECONDS\n"
         "  wait-exit [--within SECONDS]\n"
         "  wait-requests COUNT [--within SECONDS]\n"
         "  interrupt\n";
}

}  // namespace tellora::agentsim
