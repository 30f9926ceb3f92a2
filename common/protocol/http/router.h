// Matches request targets against path patterns: patterns are tried in the order they were
// added and the first match wins. A pattern segment written "{name}" matches any one non-empty
// segment and records it under that name; every other segment must be equal. The query is not
// part of the match, and a trailing slash is significant.
//
// Thread-safety: Add needs exclusive access; Match may run concurrently.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tellora::protocol::http {

struct RouteMatch {
  std::size_t index;  // of the pattern, in the order added
  std::map<std::string, std::string> params;
};

class Router {
 public:
  void Add(std::string_view pattern);
  std::optional<RouteMatch> Match(std::string_view target) const;

 private:
  std::vector<std::vector<std::string>> patterns_;  // split into segments
};

}  // namespace tellora::protocol::http
