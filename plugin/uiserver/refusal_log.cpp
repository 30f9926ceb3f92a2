/*
 * Keeps one entry per sender with the start of its period and its written and counted refusals.
 * `nextSummary_` holds the earliest end of any period, so WriteSummaries can return after one
 * comparison until then.
 */
#include "plugin/uiserver/refusal_log.h"

#include <algorithm>

#include "plugin/app/process_values.h"

namespace tellora::plugin::uiserver {

namespace {
constexpr const char* kOtherSenders = "other senders";
}  // namespace

RefusalLog::RefusalLog(log::LogPtr log, Limits limits, Wording wording)
    : log_(std::move(log)), limits_(limits), wording_(wording) {}

void RefusalLog::Refused(const Refusal& refusal, Clock::time_point now) {
  // Periods already over are closed first; otherwise this refusal would be counted into the old
  // one.
  WriteSummaries(now);
  const bool known = senders_.contains(refusal.sender);
  // The shared name comes on top of the limit, so the map holds at most `limits_.senders` + 1
  // entries.
  const std::string& name =
      known || senders_.size() < limits_.senders ? refusal.sender : kOtherSenders;
  // A sender already present keeps its entry and its period start.
  auto [entry, added] = senders_.try_emplace(name, Sender{now});
  if (added) nextSummary_ = std::min(nextSummary_, now + limits_.period);
  Sender& sender = entry->second;
  if (sender.written < limits_.wholeEntries) {
    ++sender.written;
    log_->Error(app::TransactionID(), wording_.code, "%s", refusal.reason);
  } else {
    ++sender.counted;
  }
}

void RefusalLog::WriteSummaries(Clock::time_point now) {
  if (now < nextSummary_) return;
  for (auto entry = senders_.begin(); entry != senders_.end();) {
    Sender& sender = entry->second;
    if (now - sender.periodStart < limits_.period) {
      ++entry;
    } else if (sender.counted == 0) {
      entry = senders_.erase(entry);
    } else {
      log_->Error(app::TransactionID(), wording_.code, "%d more %s refused from %s", sender.counted,
                  wording_.refused, entry->first);
      // Still flooding: the sender stays summarised, a minute from now.
      sender = Sender{now, limits_.wholeEntries, 0};
      ++entry;
    }
  }
  scheduleNextSummary();
}

void RefusalLog::scheduleNextSummary() {
  // With no senders left this stays at the maximum, and nothing is due until Refused adds one.
  nextSummary_ = Clock::time_point::max();
  for (const auto& [name, sender] : senders_) {
    nextSummary_ = std::min(nextSummary_, sender.periodStart + limits_.period);
  }
}

}  // namespace tellora::plugin::uiserver
