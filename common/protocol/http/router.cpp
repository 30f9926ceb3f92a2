/*
 * Patterns and targets are cut at slashes by the same function and compared segment by segment, so
 * a match needs equal counts as well as equal literals. The index returned is the pattern's
 * position of adding, which callers can use to look up their own data.
 */
#include "common/protocol/http/router.h"

namespace tellora::protocol::http {
namespace {

// "/a/b/" -> {"", "a", "b", ""}: the counts differ with and without a trailing slash.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> segments;
  for (;;) {
    auto slash = path.find('/');
    segments.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return segments;
    path.remove_prefix(slash + 1);
  }
}

bool IsVariable(const std::string& segment) {
  // A variable needs a name of at least one character, so "{}" is compared literally.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

std::optional<std::map<std::string, std::string>> MatchSegments(
    const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
  if (pattern.size() != path.size()) return std::nullopt;
  std::map<std::string, std::string> params;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!IsVariable(pattern[i])) {
      if (pattern[i] != path[i]) return std::nullopt;
    } else if (path[i].empty()) {
      return std::nullopt;
    } else {
      // The braces are cut off: "{id}" is recorded as "id". A name used twice in a pattern keeps
      // the later segment.
      params[pattern[i].substr(1, pattern[i].size() - 2)] = path[i];
    }
  }
  return params;
}

}  // namespace

void Router::Add(std::string_view pattern) { patterns_.push_back(Segments(pattern)); }

std::optional<RouteMatch> Router::Match(std::string_view target) const {
  // Without a '?', find gives npos and substr keeps the whole target.
  const auto path = Segments(target.substr(0, target.find('?')));
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    if (auto params = MatchSegments(patterns_[i], path)) return RouteMatch{i, std::move(*params)};
  }
  return std::nullopt;
}

}  // namespace tellora::protocol::http
