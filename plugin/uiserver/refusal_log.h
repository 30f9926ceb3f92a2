// The "SenderCheck" entries of refused datagrams (or, worded otherwise, of other refusals such
// as the agent socket's connections), kept from pushing everything else out of the log when
// one sender floods the port: each sender's first refusals of a minute are written whole, the
// rest only counted, and once the minute is over one entry says how many more there were
// ("N more datagrams refused from uid U"). A sender refused nothing for a whole minute is
// forgotten, so its next refusal is written whole again.
//
// Thread-safety: one per serving task; not shared.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "common/log/log.h"
#include "plugin/uiserver/sender_check.h"

namespace tellora::plugin::uiserver {

class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    std::size_t wholeEntries = 3;  // per sender and period
    Clock::duration period = std::chrono::minutes(1);
    std::size_t senders = 1024;  // beyond these, refusals are counted under one name
  };

  // The entries' code, and what their summaries count.
  struct Wording {
    std::string_view code = kSenderCheckCode;
    std::string_view refused = "datagrams";
  };

  explicit RefusalLog(log::LogPtr log) : RefusalLog(std::move(log), Limits{}, Wording{}) {}
  RefusalLog(log::LogPtr log, Limits limits) : RefusalLog(std::move(log), limits, Wording{}) {}
  RefusalLog(log::LogPtr log, Limits limits, Wording wording);

  // Writes the refusal whole or counts it.
  void Refused(const Refusal& refusal, Clock::time_point now);

  // Writes the count of every sender whose period ended by `now`. Cheap when none did.
  void WriteSummaries(Clock::time_point now);

 private:
  struct Sender {
    Clock::time_point periodStart;
    std::size_t written = 0;
    std::size_t counted = 0;
  };

  void scheduleNextSummary();

  const log::LogPtr log_;
  const Limits limits_;
  const Wording wording_;
  std::map<std::string, Sender> senders_;
  Clock::time_point nextSummary_ = Clock::time_point::max();
};

}  // namespace tellora::plugin::uiserver
