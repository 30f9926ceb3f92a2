/*
 * Turns log entries into their written forms: a blank-separated text line, a JSON line, and a
 * standalone JSON document for an event with its resource. Times are first split into UTC calendar
 * parts and then formatted in one of two styles. The JSON forms are assembled from small objects
 * that leave out empty texts, and dump does their escaping; the text form escapes control
 * characters itself. Nothing is shared between calls, so each result depends on its arguments
 * alone.
 */
#include "common/log/layout.h"

#include <cstdio>

namespace tellora::log::internal {

namespace {

using nlohmann::ordered_json;

// `nanos` is the part within the second, 0 to 999999999. The field types match the printf formats
// used by TextDate and Rfc3339Nano, so changing one means changing those too.
struct Civil {
  int year;
  unsigned month, day;
  long hour, minute, second;
  long long nanos;
};

Civil ToCivil(TimePoint when) {
  using namespace std::chrono;
  const auto ns = time_point_cast<nanoseconds>(when);
  // Rounding down keeps the clock parts non-negative for times before 1970 as well.
  const auto day = floor<days>(ns);
  const year_month_day date(day);
  const hh_mm_ss<nanoseconds> clock(ns - day);
  return {static_cast<int>(date.year()),
          static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day()),
          static_cast<long>(clock.hours().count()),
          static_cast<long>(clock.minutes().count()),
          static_cast<long>(clock.seconds().count()),
          static_cast<long long>(clock.subseconds().count())};
}

std::string Dump(const ordered_json& j) {
  // With `replace`, invalid UTF-8 becomes U+FFFD; the default handler would throw, and a badly
  // encoded message would cost the whole entry.
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void PutText(ordered_json& j, const char* key, const std::string& value) {
  if (!value.empty()) j[key] = value;
}

ordered_json Object() { return ordered_json::object(); }

// The key of the ID differs by caller: "ID" in a JSON line, "Id" in PlainJson. With nothing set
// the result is an empty object, which EventObject drops and PlainJson still writes.
ordered_json ErrorObject(const EventError& e, const char* id_key) {
  ordered_json j = Object();
  PutText(j, id_key, e.ID);
  PutText(j, "Message", e.Message);
  PutText(j, "Type", e.Type);
  PutText(j, "StackTrace", e.StackTrace);
  return j;
}

ordered_json EventObject(const Event& e, const EventData& extra) {
  ordered_json j = Object();
  j["Date"] = Rfc3339Nano(e.Date);
  PutText(j, "Source", e.Source);
  PutText(j, "Type", e.LogLevel);
  PutText(j, "Message", e.Message);
  PutText(j, "Id", e.ID);
  PutText(j, "Description", e.Description);
  if (e.Duration != 0) j["Duration"] = e.Duration;
  ordered_json error = ErrorObject(e.Error, "ID");
  if (!error.empty()) j["Error"] = std::move(error);
  // Data entries land beside the event's own fields, so one named "Message" replaces the text set
  // above while keeping its position.
  for (const auto& [key, value] : e.Data) j[key] = value;
  // The extra pair yields to a key already present, whether it came from the event's fields or
  // from Data.
  if (extra && !j.contains(extra->first)) j[extra->first] = extra->second;
  // Set last, so it wins over an "Audit" key that came in through Data or the extra pair.
  if (!e.Audit.is_null()) j["Audit"] = e.Audit;
  return j;
}

ordered_json ResourceObject(const Resource& r) {
  ordered_json j = Object();
  PutText(j, "ClientId", r.ClientID);
  PutText(j, "PartnerId", r.PartnerID);
  PutText(j, "CorrelationId", r.CorrelationID);
  PutText(j, "UserId", r.UserID);
  PutText(j, "CompanyId", r.CompanyID);
  PutText(j, "SiteId", r.SiteID);
  PutText(j, "AgentId", r.AgentID);
  PutText(j, "EndpointId", r.EndpointID);
  PutText(j, "RequestId", r.RequestID);
  return j;
}

ordered_json ServiceObject(const Service& s) {
  ordered_json j = Object();
  PutText(j, "Name", s.Name);
  PutText(j, "Version", s.Version);
  PutText(j, "Owner", s.Owner);
  PutText(j, "BuildNumber", s.BuildNumber);
  PutText(j, "CommitId", s.CommitSHA);
  PutText(j, "BuildVersion", s.BuildVersion);
  PutText(j, "Environment", s.Environment);
  return j;
}

void PutObject(ordered_json& j, const char* key, ordered_json value) {
  if (!value.empty()) j[key] = std::move(value);
}

// The escape of the control character starting at `text[at]` and the bytes it covers; no
// escape when the character there is printable. C0 and DEL are single bytes; the C1 controls
// and the Unicode line and paragraph separators are their UTF-8 forms.
std::pair<std::string, std::size_t> ControlEscape(std::string_view text, std::size_t at) {
  // Positions past the end read as 0, which fits none of the follow-up ranges below, so a sequence
  // cut off at the end is left alone instead of being read out of bounds.
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned first = byte(at);
  char buffer[8];
  if (first == '\n') return {"\\n", 1};
  if (first == '\r') return {"\\r", 1};
  if (first == '\t') return {"\\t", 1};
  if (first < 0x20 || first == 0x7f) {
    std::snprintf(buffer, sizeof buffer, "\\x%02x", first);
    return {buffer, 1};
  }
  if (first == 0xc2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9f) {
    std::snprintf(buffer, sizeof buffer, "\\u%04x", byte(at + 1));
    return {buffer, 2};
  }
  if (first == 0xe2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xa8 || byte(at + 2) == 0xa9)) {
    std::snprintf(buffer, sizeof buffer, "\\u20%02x", byte(at + 2) - 0x80);
    return {buffer, 3};
  }
  return {"", 0};
}

// Appends `text` with its control characters escaped, so that a value can neither end the
// entry's line nor reach a terminal's control sequences. Text without them is appended as it
// is; backslashes are not doubled, which keeps ordinary entries byte for byte as they were.
void AppendEscaped(std::string& line, std::string_view text) {
  // `done` marks the start of the text not yet copied. For "a", line break, "b", the break at 1
  // appends "a" and then the escape, both positions move to 2, and the final append adds "b".
  std::size_t done = 0;
  for (std::size_t at = 0; at < text.size();) {
    auto [escape, covered] = ControlEscape(text, at);
    if (covered == 0) {
      // Stepping by single bytes can't match inside a multi-byte character, because c2 and e2
      // don't occur as continuation bytes.
      ++at;
      continue;
    }
    line.append(text.substr(done, at - done));
    line += escape;
    at += covered;
    done = at;
  }
  line.append(text.substr(done));
}

}  // namespace

// Keeps the last folder and the file: "/src/common/log/log.cpp" at 42 gives "log/log.cpp:42". A
// path with fewer than two slashes stays whole.
std::string ShortCaller(std::string_view file, unsigned line) {
  if (file.empty()) return "????:0";
  const auto last = file.rfind('/');
  // With the slash at 0, last - 1 would wrap around and make the second search cover the whole
  // path.
  if (last != std::string_view::npos && last > 0) {
    const auto before = file.rfind('/', last - 1);
    if (before != std::string_view::npos) file.remove_prefix(before + 1);
  }
  return std::string(file) + ":" + std::to_string(line);
}

std::string ShortCaller(const SourceLocation& where) {
  return ShortCaller(where.file_name() == nullptr ? "" : where.file_name(), where.line());
}

std::string TextDate(TimePoint when) {
  const Civil c = ToCivil(when);
  char buffer[48];
  // Dividing by 1000 cuts to microseconds without rounding: 123456789 becomes ".123456".
  std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u %02ld:%02ld:%02ld.%06lld", c.year, c.month,
                c.day, c.hour, c.minute, c.second, c.nanos / 1000);
  return buffer;
}

std::string Rfc3339Nano(TimePoint when) {
  const Civil c = ToCivil(when);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02ld", c.year, c.month, c.day,
                c.hour, c.minute, c.second);
  std::string out = buffer;
  // A fraction of 120000000 is printed as ".120000000" and trimmed to ".12". A whole second has to
  // skip this step, since trimming all nine zeros would leave a bare dot.
  if (c.nanos != 0) {
    std::snprintf(buffer, sizeof buffer, ".%09lld", c.nanos);
    std::string fraction = buffer;
    while (fraction.back() == '0') fraction.pop_back();
    out += fraction;
  }
  return out + "Z";
}

std::string TextLine(const TextEntry& e) {
  std::string line = TextDate(e.when);
  // An empty field still gets its blank, so the separators stay the same in number.
  for (std::string_view field : {e.host, e.service, e.transaction_id}) {
    line += ' ';
    AppendEscaped(line, field);
  }
  line += ' ' + ShortCaller(e.where) + ": ";
  AppendEscaped(line, e.level);
  line += ' ';
  std::string_view message = e.message;
  // One line break is dropped; further ones before it remain and come out as "\n".
  if (message.ends_with('\n')) message.remove_suffix(1);  // the line break the entry ends in
  AppendEscaped(line, message);
  line += '\n';
  return line;
}

// The event, event data, host, service and resource pointers are followed unchecked, so the caller
// must set all of them; the event data may itself hold no pair.
std::string JsonLine(const JsonEntry& e) {
  ordered_json j = Object();
  j["Caller"] = ShortCaller(e.where);
  j["Event"] = EventObject(*e.event, *e.event_data);
  // The double braces make an object with one member; an empty host name gives an empty object,
  // which PutObject leaves out.
  PutObject(j, "Host", e.host->Name.empty() ? Object() : ordered_json{{"HostName", e.host->Name}});
  PutObject(j, "Service", ServiceObject(*e.service));
  PutObject(j, "Resource", ResourceObject(*e.resource));
  // dump escapes line breaks inside strings, so this is the one that ends the entry.
  return Dump(j) + "\n";
}

// Differs from JsonLine on purpose-built points that readers of the output depend on: identity
// keys end in "ID" rather than "Id", "Error" and "Resource" appear even when empty, and no line
// break follows.
std::string PlainJson(const LogContent& content) {
  const Event& e = content.Event;
  ordered_json event = Object();
  event["Date"] = Rfc3339Nano(e.Date);
  PutText(event, "Source", e.Source);
  PutText(event, "Type", e.LogLevel);
  PutText(event, "Message", e.Message);
  PutText(event, "Id", e.ID);
  PutText(event, "Description", e.Description);
  if (e.Duration != 0) event["Duration"] = e.Duration;
  event["Error"] = ErrorObject(e.Error, "Id");
  // Data stays under a key of its own here, so its entries can't replace the event's fields as
  // they can in EventObject.
  if (!e.Data.empty()) event["Data"] = ordered_json(e.Data);
  if (!e.Audit.is_null()) event["Audit"] = e.Audit;
  const Resource& r = content.Resource;
  ordered_json resource = Object();
  PutText(resource, "ClientID", r.ClientID);
  PutText(resource, "PartnerID", r.PartnerID);
  PutText(resource, "CorrelationID", r.CorrelationID);
  PutText(resource, "RequestID", r.RequestID);
  PutText(resource, "UserID", r.UserID);
  PutText(resource, "CompanyID", r.CompanyID);
  PutText(resource, "SiteID", r.SiteID);
  PutText(resource, "AgentID", r.AgentID);
  PutText(resource, "EndpointID", r.EndpointID);
  return Dump(ordered_json{{"Event", std::move(event)}, {"Resource", std::move(resource)}});
}

}  // namespace tellora::log::internal
